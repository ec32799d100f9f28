// The setup program's language file. The input patches records of a file
// that passes the signature and version checks (or spoils them), may cut the
// file short, and then every reader of the setup program runs over it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/files/runtime_error.h"
#include "setup/context/language_file.h"
#include "setup/context/language_layout.h"

namespace {

namespace lng = setup::lng;

void PutRecord(std::string& file, int record, const std::string& text) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * lng::kRecordLength;
  if (file.size() < at + lng::kRecordLength) file.resize(at + lng::kRecordLength, '\0');
  file[at] = static_cast<char>(text.size() & 0xff);
  file[at + 1] = static_cast<char>(text.size() >> 8);
  file.replace(at + 2, text.size(), text);
}

// A sound file: every record empty but the signature, version and marker.
std::string BaseFile() {
  std::string file;
  PutRecord(file, lng::kLastRecord, lng::kEnglishMarker);
  PutRecord(file, lng::kSignatureRecord, lng::kSignature);
  PutRecord(file, lng::kVersionRecord, ";language file ver: 5.0");
  return file;
}

// Input: a cut length (two bytes, 0 keeps the whole file), then patches of a
// record number (two bytes, 1..559) and up to 128 raw bytes led by a count.
std::string BuildFile(const std::uint8_t* data, std::size_t size) {
  std::string file = BaseFile();
  if (size < 2) return file;
  const std::size_t cut = static_cast<std::size_t>(data[0] | (data[1] << 8)) * 2;
  std::size_t i = 2;
  while (i + 3 <= size) {
    const int record = (data[i] | (data[i + 1] << 8)) % lng::kLastRecord + 1;
    const std::size_t count = std::min<std::size_t>(data[i + 2] % (lng::kRecordLength + 1),
                                                    size - i - 3);
    const std::size_t at = static_cast<std::size_t>(record - 1) * lng::kRecordLength;
    file.replace(at, count, reinterpret_cast<const char*>(data + i + 3), count);
    i += 3 + count;
  }
  if (cut > 0 && cut < file.size()) file.resize(cut);
  return file;
}

void ReadEverything(setup::LanguageFile& file) {
  const setup::MenuTexts menus = setup::LoadMenuTexts(file);
  if (menus.languageOffset != 0 && menus.languageOffset != lng::kRussianOffset) std::abort();
  for (int topic = 0; lng::HelpTopicFirstRecord(topic + 1) <= lng::kSignatureRecord; ++topic) {
    for (const std::string& line : setup::ReadHelpWindowLines(file, topic)) {
      if (line.size() > lng::kMaxTextLength) std::abort();
    }
  }
  const std::string marker = setup::ToggleLanguageMarker(file);
  if (setup::ToggleLanguageMarker(file) == marker) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteWorkFile("kelvor.lng", BuildFile(data, size));
  setup::LanguageFile file;
  try {
    const setup::LanguageFileStatus status = file.Open(fuzz::WorkDirectory() + "/kelvor.lng");
    if ((status == setup::LanguageFileStatus::Good) != file.IsOpen()) std::abort();
    if (status == setup::LanguageFileStatus::Good) ReadEverything(file);
  } catch (const platform::RuntimeError& e) {
    // A record with a stored length above 126 (59) or cut off by the end of
    // the file (62) reaches the setup's error trap.
    const int n = e.number();
    if (n != 59 && n != 62) std::abort();
  }
  return 0;
}
