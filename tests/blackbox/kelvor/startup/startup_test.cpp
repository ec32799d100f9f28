// The server's start-up and run control seen from outside: command line,
// exit codes, standard output and the code page 866 log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/run_program.h"

namespace {

using blackbox::FromCp866;
using blackbox::ToCp866;

// An empty part is always contained, since find of an empty string returns 0.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A server home with its netmail directories, templates and a file area;
// the configuration is written from lines (UTF-8) by each test.
class ServerHome {
 public:
  // Writing a file named x into each subdirectory creates in, out, files and topics; every
  // template holds the single line "@file".
  ServerHome() {
    for (const char* d : {"in/x", "out/x", "files/x", "topics/x"}) home_.Write(d, "");
    for (const char* t : {"kvmsg.tpl", "kvtopic.tpl", "faqlist.tpl", "kvhelp.tpl",
                          "kvwrong.tpl", "kvlist.tpl", "kvqueue.tpl"}) {
      home_.Write(t, "@file\r\n");
    }
    // The placeholder files only made the directories; directories must be empty of *.msg.
  }

  // Paths built here are used both in configuration values and in the expected messages, so the
  // two always agree.
  std::string Dir(const std::string& name) const { return (home_ / name).string(); }

  // The base configuration plus `extra` lines, written as kelvor.cfg (or `name`).
  void Config(const std::vector<std::string>& extra, const std::string& name = "kelvor.cfg") {
    // The base configuration has no FilePath or TopicPath; a run without either ends with 5, so
    // tests that need a normal run add FilePath. NetmailOut and QueueNetmail share the out
    // directory, and the large MaxLogSize keeps the log from rotating unless a test lowers it.
    std::vector<std::string> lines = {
        "Address=2:5020/9999",
        "KvName=Kelvor",
        "NetmailIn=" + Dir("in"),
        "NetmailOut=" + Dir("out"),
        "QueueNetmail=" + Dir("out"),
        "KvMsg=kvmsg.tpl",
        "KvTopic=kvtopic.tpl",
        "FaqList=faqlist.tpl",
        "KvHelp=kvhelp.tpl",
        "KvWrong=kvwrong.tpl",
        "KvList=kvlist.tpl",
        "KvQueueMsg=kvqueue.tpl",
        "CreateLog=yes",
        "MaxLogSize=1000000",
    };
    // Extra lines come after the base ones; NetmailOut=gone in a later test follows the base
    // NetmailOut, and that test expects the later value to be checked.
    lines.insert(lines.end(), extra.begin(), extra.end());
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    home_.Write(name, ToCp866(text));
  }

  blackbox::RunResult Run(const std::vector<std::string>& args,
                          std::map<std::string, std::string> env = {}) const {
    // emplace leaves a key the caller already gave, so a test can point KELVOR_HOME elsewhere; the
    // fixed time makes log lines read "12:00:00" and "05-17-2026/12:00:00".
    env.emplace("KELVOR_HOME", home_.path().string());
    env.emplace("KELVOR_FAKE_TIME", "2026-05-17 12:00:00");
    return blackbox::Run(blackbox::BuildDir() + "/kelvor", args, home_.path(), env);
  }

  // Decoding from code page 866 lets the expectations be written in UTF-8.
  std::string Log(const std::string& name = "kv.log") const { return FromCp866(home_.Read(name)); }
  const blackbox::TempHome& home() const { return home_; }

 private:
  blackbox::TempHome home_;
};

TEST(ServerStartupTest, HelpScreenOnlyAndExitZero) {
  ServerHome h;
  h.Config({});
  // /? wins over /nocheck and -c: only the help screen is shown, the run ends with 0 and no log is
  // made.
  const auto r = h.Run({"/nocheck", "/?", "-cother.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "The Orm Kelvor version 5.0 Alpha /"));
  EXPECT_TRUE(Contains(r.out, ".Linux\n"));
  EXPECT_TRUE(Contains(r.out, "The programm to process filetopic requests\n"));
  EXPECT_TRUE(Contains(r.out, "\n5. /? - эта информация\n\n Ключи 1-4 могут быть использованны "
                              "одновременно\n\nДля большней информации смотрите документацию.\n"));
  EXPECT_TRUE(Contains(r.out, "1. /NOCHECK   - Если у вас возникают конфликты пpогpаммы с "
                              "менеджеpами памяти\n"));
  EXPECT_FALSE(Contains(r.out, "Detected DOS version"));
  EXPECT_FALSE(h.home().Exists("kv.log"));
}

// The Linux conventions: --help and -h show the help text of /?, --version
// the version line; each ends with 0 and touches nothing, whatever the home.
TEST(ServerStartupTest, LinuxHelpAndVersionTouchNothing) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
  // A 300-byte file of 'x' in the input directory, read back at the end to show that no run
  // touched it.
  h.home().Write("in/1.msg", std::string(300, 'x'));
  const auto slashHelp = h.Run({"/?"});
  ASSERT_EQ(slashHelp.exitCode, 0);
  // --help and -h: the text of /? first, then the program's own options and
  // its environment.
  for (const char* word : {"--help", "-h"}) {
    const auto r = h.Run({word});
    EXPECT_EQ(r.exitCode, 0) << word;
    // Comparing prefixes proves that --help and -h repeat the /? text byte for byte; std::min
    // keeps substr from throwing out_of_range when the output is shorter than the /? text.
    EXPECT_TRUE(r.out.starts_with(slashHelp.out)) << word << r.out;
    const std::string own = r.out.substr(std::min(r.out.size(), slashHelp.out.size()));
    for (const char* item : {"--srif ФАЙЛ", "--version", "--help, -h", "KELVOR_HOME",
                             "KELVOR_DRIVE_X", "кодом 64"}) {
      EXPECT_TRUE(Contains(own, item)) << word << ": " << item << "\n" << own;
    }
  }
  // The options of this program are shown only by --help and -h, never by /?.
  EXPECT_FALSE(Contains(slashHelp.out, "--srif")) << slashHelp.out;
  const auto version = h.Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("The Orm Kelvor version 5.0 Alpha /")) << version.out;
  EXPECT_TRUE(version.out.ends_with(".Linux\n")) << version.out;
  // A single newline means the version is exactly one line.
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
  // No scan, no log, no lock, no listing kept: the home is as it was.
  EXPECT_FALSE(h.home().Exists("kv.log"));
  EXPECT_FALSE(h.home().Exists("kelvor.idx"));
  EXPECT_EQ(h.home().Read("in/1.msg"), std::string(300, 'x'));
  // Nothing needs to be there, not even the home.
  for (const char* word : {"--help", "-h", "--version"}) {
    // Even a KELVOR_HOME that does not exist leaves these three words ending with 0 and no error
    // text.
    const auto r = h.Run({word}, {{"KELVOR_HOME", h.Dir("nowhere")}});
    EXPECT_EQ(r.exitCode, 0) << word << r.out;
    EXPECT_FALSE(Contains(r.out, "ошибка")) << word << r.out;
  }
  // Only whole words: a configuration name holding -h is a name.
  EXPECT_FALSE(Contains(h.Run({"-Cmy-h.cfg"}).out, "Используемые ключи"));
}

// A long option the program does not know, or --srif without exactly one
// file, is a usage error: exit code 64, one line on standard error, and
// nothing scanned, logged or marked.
TEST(ServerStartupTest, UsageErrorsTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Unknown long options and --srif with zero, two or one file preceded by a switch each give exit
  // 64 and exactly one line on standard error.
  const std::vector<Case> cases = {
      {{"--sirf", "x.srf"}, "kelvor: неизвестный ключ --sirf (список ключей: kelvor --help)\n"},
      {{"/NOCHECK", "--verbose"}, "kelvor: неизвестный ключ --verbose (список ключей: kelvor --help)\n"},
      {{"--srif"}, "kelvor: после --srif нужно имя одного файла SRIF (список ключей: kelvor --help)\n"},
      {{"--srif", "a.srf", "b.srf"}, "kelvor: после --srif нужно имя одного файла SRIF (список ключей: kelvor --help)\n"},
      {{"/NOSHOWALL", "--srif", "a.srf"}, "kelvor: после --srif нужно имя одного файла SRIF (список ключей: kelvor --help)\n"},
  };
  for (const Case& c : cases) {
    ServerHome h;
    h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
    // A 190-byte header of zero bytes followed by text; reading it back unchanged shows the run
    // neither processed nor marked it.
    const std::string request = ToCp866(std::string(190, '\0') + "request");
    h.home().Write("in/1.msg", request);
    const auto r = h.Run(c.args);
    EXPECT_EQ(r.exitCode, 64) << c.args[0];
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_FALSE(h.home().Exists("kv.log")) << c.args[0];
    EXPECT_FALSE(h.home().Exists("kelvor.idx")) << c.args[0];
    EXPECT_EQ(h.home().Read("in/1.msg"), request) << c.args[0];
  }
  // The traditional switches are no long options: they keep running.
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
  // Slash switches and -C are accepted together with a normal configuration: exit 0, nothing on
  // standard error, and a log is made.
  const auto r = h.Run({"/NOCHECK", "/NOSHOWALL", "-Ckelvor.cfg"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(h.home().Exists("kv.log"));
}

// A request run that cannot serve (binkd started it in a directory that is
// no home, or the log cannot be had) ends with 5 and one line on standard
// error, which binkd keeps in its log.
TEST(ServerStartupTest, RequestRunThatCannotServeSaysWhyOnStandardError) {
  ServerHome h;
  // No configuration has been written and no KELVOR_HOME is given, so the home is the working
  // directory and the missing kelvor.cfg is named by its full path there.
  const auto noHome = blackbox::Run(blackbox::BuildDir() + "/kelvor", {"--srif", "x.srf"},
                                    h.home().path());
  EXPECT_EQ(noHome.exitCode, 5) << noHome.out;
  EXPECT_EQ(noHome.err, "kelvor --srif: нет файла конфигурации " + h.Dir("kelvor.cfg") + "\n");
  EXPECT_FALSE(h.home().Exists("kv.log"));

  // The backslash in LogName shows up as "/" in the reported path, nodir/kv.log.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "LogName=nodir\\kv.log"});
  const auto noLog = h.Run({"--srif", "x.srf"});
  EXPECT_EQ(noLog.exitCode, 5) << noLog.out;
  EXPECT_EQ(noLog.err,
            "kelvor --srif: Нет каталога для лог-файла: " + h.Dir("nodir") + "/kv.log\n");
}

TEST(ServerStartupTest, BadScreenModeEndsWithFive) {
  ServerHome h;
  h.Config({});
  // 7 is not one of 0, 8, 9 or 12: the run prints exactly one line, ends with 5 and makes no log.
  const auto r = h.Run({"/scr7"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.out, "Ошибка при установке видеорежима /SCR - допустимые значения 0,8,9,12\n");
  EXPECT_FALSE(h.home().Exists("kv.log"));
}

TEST(ServerStartupTest, ValidScreenModesRunNormally) {
  // /SCR without a number counts as valid too, and the switch is matched without regard to case.
  for (const char* mode : {"/SCR", "/SCR0", "/scr8", "/SCR9", "/SCR12"}) {
    ServerHome h;
    h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
    EXPECT_EQ(h.Run({mode}).exitCode, 0) << mode;
  }
}

// With no kelvor.cfg the run ends with 0, naming the searched path and how the home was chosen; no
// log is created.
TEST(ServerStartupTest, MissingConfigurationEndsWithZero) {
  ServerHome h;
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "\n Файл kelvor.cfg не найден \nИскали файл " +
                                  h.Dir("kelvor.cfg") +
                                  "\nДомашний каталог задан переменной KELVOR_HOME\n"))
      << r.out;
  EXPECT_FALSE(h.home().Exists("kv.log"));
  // A home whose kv.log is there (its kelvor.cfg renamed by mistake) gets the
  // same lines in its log; without a log none is made.
  h.home().Write("kv.log", "");
  const auto logged = h.Run({});
  EXPECT_EQ(logged.exitCode, 0);
  const std::string log = h.Log();
  EXPECT_TRUE(log.starts_with(std::string(79, '=') + "\r\n")) << log;
  EXPECT_TRUE(Contains(log, " Файл kelvor.cfg не найден \r\n")) << log;
  EXPECT_TRUE(Contains(log, " Искали файл " + h.Dir("kelvor.cfg") + "\r\n")) << log;
  EXPECT_TRUE(Contains(log, " Домашний каталог задан переменной KELVOR_HOME\r\n")) << log;
  // The third run starts again without a log.
  std::filesystem::remove(h.home() / "kv.log");
  // Without KELVOR_HOME the home is the current directory, and it says so.
  const auto here = blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, h.home().path());
  EXPECT_EQ(here.exitCode, 0);
  EXPECT_TRUE(Contains(here.out, "\nИскали файл " + h.Dir("kelvor.cfg") +
                                     "\nДомашний каталог - текущий каталог (переменная "
                                     "KELVOR_HOME не задана)\n"))
      << here.out;
}

TEST(ServerStartupTest, OtherConfigurationByCommandLine) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
  // Both files exist; only my.cfg, with LogName=my.log, is used, so kv.log must stay absent.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "LogName=my.log"}, "my.cfg");
  const auto r = h.Run({"-cmy.cfg", "/nocheck"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(Contains(r.out, "Detected DOS version"));
  // /nocheck is reported on the screen and, in other words, in the log.
  EXPECT_TRUE(Contains(r.out, "                  Проверка памяти отключена !\n"));
  EXPECT_FALSE(h.home().Exists("kv.log"));
  EXPECT_TRUE(Contains(h.Log("my.log"), " ключ /NOCHECK обнаружен - проверка памяти отключена"));
}

TEST(ServerStartupTest, OtherConfigurationStillNeedsKelvorCfgAtHome) {
  ServerHome h;
  // Only my.cfg exists: a run with -C still looks for kelvor.cfg in the home, fails with 5 and
  // writes the error report into kv.log.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"}, "my.cfg");
  const auto r = h.Run({"-Cmy.cfg"});
  EXPECT_EQ(r.exitCode, 5);
  const std::string log = h.Log();
  EXPECT_TRUE(Contains(log, " Ошибка определения местонахождения файла kelvor.cfg\r\n"));
  EXPECT_TRUE(Contains(log, "описание ошибки: Файл не найден\r\n"));
  EXPECT_TRUE(Contains(log, "назначение сегмента кода: Проверка путей\r\n"));
}

TEST(ServerStartupTest, HomeThatDoesNotExistEndsWithFive) {
  ServerHome h;
  // A KELVOR_HOME that does not exist ends the run with 5 and a "path not found" report on
  // standard output.
  const auto r = h.Run({}, {{"KELVOR_HOME", h.Dir("nowhere")}});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(Contains(r.out, "описание ошибки: Путь не найден\n"));
  // The report names what was not found, after its own lines.
  const std::size_t region = r.out.find("назначение сегмента кода: ");
  const std::size_t path = r.out.find("\n         файл или каталог: " + h.Dir("nowhere") + "\n");
  EXPECT_NE(path, std::string::npos) << r.out;
  EXPECT_LT(region, path) << r.out;
  // The newline after the region line must be the one that starts the path line, so the path line
  // comes right after it; the region line has to be found before.
  EXPECT_EQ(r.out.find('\n', region), path) << r.out;  // the very next line
}

TEST(ServerStartupTest, LockedLogEndsWithZeroAndLeavesItAlone) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
  h.home().Write("kv.log", "held\r\n");
  // The test holds an exclusive flock on kv.log during the run; the server must end with 0, report
  // the log as busy and leave its content as written.
  const int fd = ::open((h.home() / "kv.log").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto r = h.Run({});
  ::close(fd);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "Ошибка в имени лог файла в переменной LogName или он блокрован "
                              "другой программой\nЛог-файл занят другой программой: " +
                                  h.Dir("kv.log") + "\n"))
      << r.out;
  EXPECT_EQ(h.home().Read("kv.log"), "held\r\n");
}

// A second copy in a home another copy serves says so, naming the home.
TEST(ServerStartupTest, HomeServedByAnotherCopyEndsWithZero) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
  // An exclusive flock on the home directory itself marks the home as served by another copy; the
  // run ends with 0 before any log is opened, so no busy-log message appears.
  const int fd = ::open(h.home().path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto r = h.Run({});
  ::close(fd);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "\nВ этом домашнем каталоге уже работает другая копия Kelvor: " +
                                  h.home().path().string() + "\n"))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "Лог-файл занят")) << r.out;
  EXPECT_FALSE(h.home().Exists("kv.log"));
}

TEST(ServerStartupTest, LogInMissingDirectoryEndsWithZero) {
  ServerHome h;
  // A log directory that does not exist gives exit 0 with the full path of the log that could not
  // be made.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "LogName=nodir\\kv.log"});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "Ошибка в имени лог файла"));
  EXPECT_TRUE(Contains(r.out, "\nНет каталога для лог-файла: " + h.Dir("nodir") + "/kv.log\n"))
      << r.out;
}

TEST(ServerStartupTest, MissingNetmailDirectoryEndsWithFive) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "NetmailOut=" + h.Dir("gone")});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 5);
  const std::string log = h.Log();
  // The exact tail of the log: every report line carries the fixed time, and the closing line
  // carries the date and time and no "успешно".
  const std::string expected =
      "12:00:00  Ошибка при проверке правильности пути NetmailOutPath\r\n"
      "12:00:00     возможно пути '" + h.Dir("gone") + "' не существует\r\n"
      "12:00:00          ошибка на устройстве: /\r\n"
      "12:00:00          описание ошибки: Путь не найден\r\n"
      "12:00:00          код ошибки с последнего устройства:  0\r\n"
      "12:00:00          текущий сегмент кода:  30\r\n"
      "12:00:00          назначение сегмента кода: Проверка путей\r\n"
      "12:00:00          файл или каталог: " + h.Dir("gone") + "\r\n"
      "05-17-2026/12:00:00 --==-->  Orm Kelvor завершил работу\r\n";
  // The guard keeps log.size() - expected.size() from wrapping around as an unsigned value when
  // the log is shorter.
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
  EXPECT_TRUE(Contains(r.out, " Ошибка при проверке правильности пути NetmailOutPath\n"));
}

TEST(ServerStartupTest, MissingFilePathEntryWithDumpAtLogLevel3) {
  ServerHome h;
  // The second of three FilePath entries is missing; it alone ends the run with 5.
  h.Config({"LogLevel=3", "FilePath=" + h.Dir("files") + " 'A'",
            "FilePath=" + h.Dir("missing") + " 'B'", "FilePath=" + h.Dir("files") + " 'C'"});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 5);
  const std::string log = h.Log();
  EXPECT_TRUE(Contains(log, " Ошибка при проверке правильности пути FilePath\r\n"));
  EXPECT_TRUE(Contains(log, "описание ошибки: Путь не найден\r\n"));
  // At LogLevel 3 the error adds a dump of the variables, of type 1, closed by a line of '='
  // before the final line.
  EXPECT_TRUE(Contains(log, "\r\nСостояние переменных при ошибке ==== тип 1=======\r\n"));
  EXPECT_TRUE(Contains(log, "\r\n 2 -current\r\n 3 -loglevel\r\n"));
  EXPECT_TRUE(Contains(log, "\r\n==================================\r\n05-17-2026/12:00:00 "
                            "--==-->  Orm Kelvor завершил работу\r\n"));
  // The dump goes to the log only, never to the screen.
  EXPECT_FALSE(Contains(r.out, "-current"));  // the dump is for the log only
}

TEST(ServerStartupTest, NoDumpBelowLogLevel3) {
  ServerHome h;
  // The same error at LogLevel 2 writes the report without the dump.
  h.Config({"LogLevel=2", "FilePath=" + h.Dir("missing") + " 'B'"});
  EXPECT_EQ(h.Run({}).exitCode, 5);
  const std::string log = h.Log();
  EXPECT_TRUE(Contains(log, "описание ошибки: Путь не найден\r\n"));
  EXPECT_FALSE(Contains(log, "-current"));
}

TEST(ServerStartupTest, WorkModeDecision) {
  const struct {
    bool filePath, topicPath;
    const char* serverMode;
    int exitCode;
    const char* expectedLine;
  } cases[] = {
      {true, true, "Faq&File", 0, " > Режим работы: File&Faq Server"},
      {true, true, "file", 0, " > не определено ни одного TopicPath "},
      {true, true, "faq", 0, " > Режим работы: Faq Server only"},
      {false, true, "", 0, " > Kelvor будет работать в режиме Faqserver'a"},
      {true, false, "", 0, " > Режим работы: File Server only"},
      {false, false, "", 5, "Hе задано ни одного FilePath или TopicPath - программа будет "
                            "завершена"},
      {true, false, "faq", 5, "Hе задано ни одного FilePath или TopicPath"},
  };
  for (const auto& c : cases) {
    ServerHome h;
    // An empty mode still writes the line "ServerMode=" with no value.
    std::vector<std::string> extra = {"LogLevel=2", "ServerMode=" + std::string(c.serverMode)};
    if (c.filePath) extra.push_back("FilePath=" + h.Dir("files") + " 'Files'");
    if (c.topicPath) extra.push_back("TopicPath=" + h.Dir("topics") + " 'Topics'");
    h.Config(extra);
    const auto r = h.Run({});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.expectedLine;
    EXPECT_TRUE(Contains(h.Log(), c.expectedLine)) << c.expectedLine;
  }
}

TEST(ServerStartupTest, EmptyNetmailDirectorySummary) {
  ServerHome h;
  h.Config({"LogLevel=2", "FilePath=" + h.Dir("files") + " 'Files'",
            "TopicPath=" + h.Dir("topics") + " 'Topics'"});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = h.Log();
  // Exact tail of an empty scan: the missing *.msg files, the MsgPath hint, zero counts, the work
  // mode, the run time and the closing line.
  const std::string expected =
      "12:00:00 переменные проверены \r\n"
      "12:00:00 Не найдены файлы '*.msg'\r\n"
      "12:00:00 Не найдено ни одного файла MSG - возможно неправильно указан MSGPATH\r\n"
      "12:00:00 MsgPath=" + h.Dir("in") + "\r\n"
      "12:00:00 А может просто у вас пустая папка с Netmail\r\n"
      "12:00:00 Итого обработано  0 файл(а,ов) MSG\r\n"
      "12:00:00 Итого послано: 0 байт\r\n"
      "12:00:00  > Режим работы: File&Faq Server\r\n"
      "12:00:00 общее время работы файлсервера: 0 часов 0 минут 0 секунд\r\n"
      "05-17-2026/12:00:00 --==-->  Orm Kelvor завершил работу успешно\r\n";
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
  // The log begins with the head line and the start line dated by the fixed time.
  const std::string head = std::string(79, '=') +
                           "\r\n05-17-2026/12:00:00 --==-->  Orm Kelvor начал работу\r\n";
  EXPECT_EQ(log.substr(0, head.size()), head);
  EXPECT_TRUE(Contains(r.out, "Итого послано: 0 байт\n"));
  EXPECT_TRUE(Contains(r.out, "■ Detected DOS version:"));
}

TEST(ServerStartupTest, QueueFileOfTodayGivesExitCodeOne) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "UseQueue=yes", "MaxDaySize=100"});
  // The queue file is dated with the fixed day, 05-17-2026, and holds 5000 bytes, above
  // MaxDaySize=100; that run ends with 1 and reports the 5000 bytes as sent.
  h.home().Write("kelvor.que", "05-17-2026\r\n 5000 \r\n");
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Contains(r.out, "Итого послано: 5000 байт\n"));
}

TEST(ServerStartupTest, LogRotationPastMaxLogSize) {
  ServerHome h;
  // The existing 14-byte log is larger than MaxLogSize=10, so it is rotated at start.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "MaxLogSize=10"});
  h.home().Write("kv.log", "previous run\r\n");
  h.home().Write("kv.bak", std::string(79, '=') + "\r\nolder backup\r\n");
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0);
  const std::string backup = FromCp866(h.home().Read("kv.bak"));
  // The old log becomes kv.bak, replacing the older backup, and gets a "too large" note at its
  // end; the new log starts with the head line.
  EXPECT_EQ(backup.substr(0, 14), "previous run\r\n");
  EXPECT_TRUE(Contains(backup, " Log-файл слишком велик !\r\n"));
  EXPECT_FALSE(Contains(backup, "older backup"));
  EXPECT_EQ(h.Log().substr(0, 79), std::string(79, '='));
  EXPECT_FALSE(Contains(h.Log(), "previous run"));
}

// The log named kelvor.log, as an older example shipped it, meets kelconf's
// backup of the configuration, kelvor.bak, when it is due for rotation: the
// backup is kept and the log goes on under its own name.
TEST(ServerStartupTest, RotationKeepsTheConfigurationBackup) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "MaxLogSize=10", "LogName=kelvor.log"});
  const std::string saved = h.home().Read("kelvor.cfg");
  // Unlike kv.bak in the rotation test, this backup does not begin with the 79 '=' head line; the
  // run reports it as no log file and keeps it, and the log is not renamed and goes on.
  h.home().Write("kelvor.bak", saved);
  h.home().Write("kelvor.log", "previous run\r\n");
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(h.home().Read("kelvor.bak"), saved);
  const std::string log = h.Log("kelvor.log");
  EXPECT_EQ(log.substr(0, 14), "previous run\r\n");
  EXPECT_TRUE(Contains(log, " не является лог файлом - он не будет удален\r\n")) << log;
  EXPECT_TRUE(Contains(r.out, " лог файл не переименован - укажите в LogName другое имя\n"));
  EXPECT_TRUE(Contains(log, "Orm Kelvor завершил работу успешно")) << log;
}

TEST(ServerStartupTest, LogOffWritesNoLogFile) {
  ServerHome h;
  // CreateLog=no writes no kv.log, while the summary still reaches the screen.
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "CreateLog=no"});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(h.home().Exists("kv.log"));
  EXPECT_TRUE(Contains(r.out, "Итого послано: 0 байт\n"));
}

// Every stored message is processed, however many there are.
TEST(ServerStartupTest, EveryMessageIsCounted) {
  const struct {
    int files;
    int processed;
  } cases[] = {{3, 3}, {3001, 3001}};
  for (const auto& c : cases) {
    ServerHome h;
    h.Config({"FilePath=" + h.Dir("files") + " 'Files'"});
    // "short" is no valid message, yet every such file is found and counted.
    for (int i = 1; i <= c.files; ++i) h.home().Write("in/" + std::to_string(i) + ".msg", "short");
    const auto r = h.Run({});
    EXPECT_EQ(r.exitCode, 0);
    // The screen line has two spaces after the word and is padded with 43 spaces before its
    // newline.
    const std::string found = "Обнаружено  " + std::to_string(c.processed) +
                              " файл(а,ов) MSG" + std::string(43, ' ') + "\n";
    EXPECT_TRUE(Contains(r.out, found)) << c.files;
    EXPECT_TRUE(Contains(h.Log(), "12:00:00 Итого обработано  " + std::to_string(c.processed) +
                                      " файл(а,ов) MSG\r\n"))
        << c.files;
  }
}

TEST(ServerStartupTest, ConfigurationErrorWithExitOnUnknownVarEndsWithFour) {
  ServerHome h;
  // With ExitOnUnknownVar=yes the unknown key ends the run with 4 while the configuration is still
  // being read, before any log is made.
  h.Config({"ExitOnUnknownVar=yes", "NoSuchKey=1", "FilePath=" + h.Dir("files") + " 'Files'"});
  const auto r = h.Run({});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_FALSE(h.home().Exists("kv.log"));
}

TEST(ServerStartupTest, HomeIsTheCurrentDirectoryWithoutKelvorHome) {
  ServerHome h;
  h.Config({"FilePath=" + h.Dir("files") + " 'Files'", "LogName=home.log"});
  // Without KELVOR_HOME the working directory is the home, so kelvor.cfg and LogName=home.log are
  // both found there.
  const auto r = blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, h.home().path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(h.Log("home.log"), "Orm Kelvor завершил работу успешно"));
}

}  // namespace
