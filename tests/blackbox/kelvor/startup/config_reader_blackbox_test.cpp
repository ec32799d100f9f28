// The server reading its configuration, seen from outside: exit codes, the
// report lines on standard output and DEBUG.RES.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/run_program.h"

namespace {

using blackbox::FromCp866;
using blackbox::ToCp866;

std::string Kelvor() { return blackbox::BuildDir() + "/kelvor"; }

// Configuration lines (UTF-8) as a code page 866 file with CR LF ends.
std::string Cfg(const std::vector<std::string>& lines) {
  // Each line is converted to code page 866 and ended with CR LF, the last one included, so the
  // server never meets a line cut short at the end of the file.
  std::string s;
  for (const auto& l : lines) s += ToCp866(l) + "\r\n";
  return s;
}

// The home is both the working directory and KELVOR_HOME, so kelvor.cfg is found there and every
// file the run writes lands in the temporary home.
blackbox::RunResult RunIn(const blackbox::TempHome& home, std::vector<std::string> args = {}) {
  return blackbox::Run(Kelvor(), args, home.path(), {{"KELVOR_HOME", home.path().string()}});
}

// One configuration that should end the run, with the exit code it ends with and the report it
// prints.
struct EndCase {
  const char* what;
  std::vector<std::string> config;
  int exitCode;
  std::vector<std::string> expectedOut;  // consecutive lines of standard output
};

TEST(ConfigReaderBlackbox, ConfigurationErrorsEndTheRunWithTheirCodes) {
  const std::vector<EndCase> cases = {
      {"unknown key after ExitOnUnknownVar",
       {"ExitOnUnknownVar=yes", "Colour=Red"},
       4,
       {"синтаксическая ошибка в строке  2", "    файла kelvor.cfg", "",
        "неизвестной перeменной colour присвоено значение: red"}},
      {"eleventh server name",
       {"KvName=1", "KvName=2", "KvName=3", "KvName=4", "KvName=5", "KvName=6", "KvName=7",
        "KvName=8", "KvName=9", "KvName=10", "KvName=11"},
       0,
       {"", "имен cервера может быть не более 10"}},
      {"twenty-first server address",
       {"KvAddr=1:1/1", "KvAddr=1:1/2", "KvAddr=1:1/3", "KvAddr=1:1/4", "KvAddr=1:1/5",
        "KvAddr=1:1/6", "KvAddr=1:1/7", "KvAddr=1:1/8", "KvAddr=1:1/9", "KvAddr=1:1/10",
        "KvAddr=1:1/11", "KvAddr=1:1/12", "KvAddr=1:1/13", "KvAddr=1:1/14", "KvAddr=1:1/15",
        "KvAddr=1:1/16", "KvAddr=1:1/17", "KvAddr=1:1/18", "KvAddr=1:1/19", "KvAddr=1:1/20",
        "KvAddr=1:1/21"},
       0,
       {"", "адресов сервера может быть не более 20"}},
  };
  // Each case gets a fresh home so that no log or debug file of an earlier case is read.
  for (const auto& c : cases) {
    blackbox::TempHome home;
    home.Write("kelvor.cfg", Cfg(c.config));
    const blackbox::RunResult r = RunIn(home);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.out;
    std::string expected;
    // Every expected line, the last included, gets "\n" and the lines are searched as one block,
    // so they must be consecutive and whole: {"", "имен..."} becomes "\nимен...\n" and requires an
    // empty line right before the message.
    for (const auto& l : c.expectedOut) expected += l + "\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << c.what << "\n" << r.out;
  }
}

TEST(ConfigReaderBlackbox, MissingConfigurationEndsWithCodeZero) {
  blackbox::TempHome home;
  // The -c switch names the configuration file; the report shows the name in upper case,
  // OTHER.CFG.
  const blackbox::RunResult r = RunIn(home, {"-cother.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\n Файл OTHER.CFG не найден \n"), std::string::npos) << r.out;
}

TEST(ConfigReaderBlackbox, DebugFileHoldsTheHeaderAndTheLinesRead) {
  blackbox::TempHome home;
  home.Write("kelvor.cfg", Cfg({"Debug=yes", "OverwriteDebug=yes", "LogLevel=2", "Odd=1"}));
  RunIn(home);
  const std::string debug = FromCp866(home.Read("debug.res"));
  // The debug file must begin with a line of 79 '=' and the header, compared as an exact prefix.
  const std::string head = std::string(79, '=') + "\r\nDebug file of Orm Kelvor 5.0 Alpha\r\n";
  EXPECT_EQ(debug.substr(0, head.size()), head) << debug;
  // Keys are shown in lower case; the expected text puts overwritedebug directly after the empty
  // line, so debug=yes is not listed first there.
  EXPECT_NE(debug.find("Подключенный конфигурационный файл: kelvor.cfg\r\n"
                       "Cостояние переменных:\r\n\r\n"
                       "overwritedebug=yes\r\nloglevel=2\r\n"),
            std::string::npos)
      << debug;
  // The unknown key is reported and still listed as odd=1, and the file ends its listing with an
  // empty line and the closing line.
  EXPECT_NE(debug.find("неизвестной перeменной odd присвоено значение: 1\r\nodd=1\r\n"
                       "\r\nВсе в порядке\r\n"),
            std::string::npos)
      << debug;
}

}  // namespace
