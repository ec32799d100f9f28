// The bundled example home (examples/home) works when copied anywhere and
// run from any directory with nothing but KELVOR_HOME (its directories lie
// in the home): the server answers every request message in it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/run_program.h"

namespace {

namespace fs = std::filesystem;

int Word(const std::string& msg, std::size_t offset) {
  return static_cast<unsigned char>(msg[offset]) |
         (static_cast<unsigned char>(msg[offset + 1]) << 8);
}

std::string Field(const std::string& msg, std::size_t offset, std::size_t width) {
  const std::string f = msg.substr(offset, width);
  return f.substr(0, f.find('\0'));
}

TEST(ExampleHome, EveryRequestIsAnswered) {
  blackbox::TempHome work;
  fs::copy(fs::path(blackbox::SourceDir()) / "examples" / "home", work / "home",
           fs::copy_options::recursive);
  const fs::path home = work / "home";
  const blackbox::RunResult r = blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, "/",
                                              {{"KELVOR_HOME", home.string()}});
  ASSERT_EQ(r.exitCode, 1) << r.out;

  // Subjects of the replies, by kind of answer, and the text of each reply
  // (UTF-8, the lines ending in CR).
  std::vector<std::string> textReplies;
  std::vector<std::string> attaches;
  std::map<std::string, std::string> bodies;
  for (const auto& entry : fs::directory_iterator(home / "netmail" / "out")) {
    if (entry.path().extension() != ".msg") continue;
    const std::string msg = work.Read(fs::relative(entry.path(), work.path()).string());
    ASSERT_GE(msg.size(), 190u);
    const std::string subject = Field(msg, 72, 72);
    bodies[subject] += blackbox::FromCp866(msg.substr(190));
    if (Word(msg, 186) == 401) {
      attaches.push_back(subject);
    } else {
      EXPECT_EQ(Word(msg, 186), 385) << subject;
      textReplies.push_back(subject);
    }
    EXPECT_EQ(msg.back(), '\0');
  }
  EXPECT_EQ(attaches, (std::vector<std::string>{(home / "files" / "soft" / "readme.txt").string()}));
  std::sort(textReplies.begin(), textReplies.end());
  EXPECT_EQ(textReplies,
            (std::vector<std::string>{"%HELP", "%faqs", "%list", "%stat", "%ver",
                                      "history.txt please", "history.txt please",
                                      "history.txt please", "intro.txt", "nothere.zip"}));
  // What the control words show: the FAQ list, the version and the day's
  // statistics (messages are met in directory order, so the lines of the
  // statistics file depend on it; its frame does not).
  const auto shows = [&](const std::string& subject, const std::string& text) {
    EXPECT_NE(bodies[subject].find(text), std::string::npos) << subject << "\n" << bodies[subject];
  };
  shows("%faqs", "Тема FAQ: faqlist.txt   Часть 1 из 1\r");
  shows("%faqs", "  intro.txt     - что такое этот сервер \r");
  shows("%ver", "\rThe Kelvor v5.0 Alpha\rинформация:\rAddress: 2:5020/9999\rТраффик: ");
  shows("%stat", "\rThe Kelvor v5.0 Alpha\rинформация:\rТраффик сегодня: ");
  shows("%stat", " kb\r\rЗапрашивали сегодня файлы:\r-------------\r");
  // Written without a template: every template of the home greets by @name.
  EXPECT_EQ(bodies["%ver"].find("Ivan Petrov"), std::string::npos) << bodies["%ver"];
  EXPECT_NE(bodies["%HELP"].find("Ivan Petrov"), std::string::npos) << bodies["%HELP"];
  const std::string log = blackbox::FromCp866(work.Read("home/kv.log"));
  EXPECT_NE(log.find("Запрошенный файл 'nothere.zip' не был найден в системе"), std::string::npos)
      << log;
  EXPECT_NE(log.find("--==-->  Orm Kelvor завершил работу успешно"), std::string::npos) << log;
}

}  // namespace
