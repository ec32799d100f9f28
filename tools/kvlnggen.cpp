// kvlnggen <lang dir> <output file> [en|ru]
//
// Generates the setup program's language file from the texts in <lang dir>.
// The help topics and comment lines of the file are Russian unless "en" is
// given; without a language argument a second file with the English help
// is written beside the first, its name ending in "_en.lng". Every broken
// rule is listed and the tool ends with exit code 1, writing nothing.
#include <cstdio>
#include <string>

#include "platform/files/file.h"
#include "platform/files/runtime_error.h"
#include "tools/language_generator.h"

namespace {

bool ReadSource(const std::string& dir, const std::string& name, kvlng::SourceFile& source) {
  source.name = name;
  try {
    source.text = platform::ReadWholeFile(dir + "/" + name);
    return true;
  } catch (const platform::RuntimeError& e) {
    std::fprintf(stderr, "kvlnggen: cannot read %s/%s: %s\n", dir.c_str(), name.c_str(), e.what());
    return false;
  }
}

bool ReadSources(const std::string& dir, const std::string& helpLanguage,
                 kvlng::Sources& sources) {
  bool ok = ReadSource(dir, "menu_en.txt", sources.menuEnglish);
  ok = ReadSource(dir, "menu_ru.txt", sources.menuRussian) && ok;
  ok = ReadSource(dir, "help_" + helpLanguage + ".txt", sources.help) && ok;
  ok = ReadSource(dir, "comments_" + helpLanguage + ".txt", sources.comments) && ok;
  ok = ReadSource(dir, "file.txt", sources.fileRecords) && ok;
  return ok;
}

// Builds one file; false after listing what is wrong.
bool Generate(const std::string& dir, const std::string& helpLanguage, const std::string& output) {
  kvlng::Sources sources;
  if (!ReadSources(dir, helpLanguage, sources)) return false;
  kvlng::BuildResult result = kvlng::BuildLanguageFile(sources);
  if (!result.ok()) {
    for (const std::string& error : result.errors) {
      std::fprintf(stderr, "kvlnggen: %s/%s\n", dir.c_str(), error.c_str());
    }
    std::fprintf(stderr, "kvlnggen: %zu problem(s); %s not written\n", result.errors.size(),
                 output.c_str());
    return false;
  }
  try {
    platform::WriteFileAtomically(output, kvlng::EncodeLanguageFile(result.records));
  } catch (const platform::RuntimeError& e) {
    std::fprintf(stderr, "kvlnggen: cannot write %s: %s\n", output.c_str(), e.what());
    return false;
  }
  return true;
}

std::string EnglishVariantName(const std::string& output) {
  const std::string ext = ".lng";
  if (output.size() > ext.size() && output.compare(output.size() - ext.size(), ext.size(), ext) == 0) {
    return output.substr(0, output.size() - ext.size()) + "_en.lng";
  }
  return output + "_en";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: kvlnggen <lang dir> <output file> [en|ru]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string output = argv[2];
  if (argc == 4) {
    const std::string language = argv[3];
    if (language != "en" && language != "ru") {
      std::fprintf(stderr, "kvlnggen: help language must be en or ru, not %s\n", argv[3]);
      return 2;
    }
    return Generate(dir, language, output) ? 0 : 1;
  }
  bool ok = Generate(dir, "ru", output);
  ok = Generate(dir, "en", EnglishVariantName(output)) && ok;
  return ok ? 0 : 1;
}
