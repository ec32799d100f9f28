// The configuration file written from SetupConfig: its exact order with help
// blocks and comment records, value forms, and the way back through the reader.
#include <gtest/gtest.h>

#include "common/config_line.h"
#include "common/text.h"
#include "platform/files/file.h"
#include "platform/files/runtime_error.h"
#include "setup/config/config_load.h"
#include "setup/config/config_writer.h"
#include "tests/setup/config_test_support.h"

namespace setup {
namespace {

using testing::SplitCrLf;
using testing::TestRecordText;

// Record r is supplied as TestRecordText(r), so each comment record in the output appears as ";R"
// followed by its number, as the expected lines assume.
std::string Compose(const SetupConfig& config) {
  return ComposeConfigText(config, [](int r) { return TestRecordText(r); });
}

// A configuration with every setting set, lists with gaps, descriptions and
// kilobyte values with fractions.
SetupConfig RichConfig() {
  // FilePath[1] is empty but has a description, and FilePath[999] is the last entry. The lists
  // also have gaps, such as TopicPath[5] and KvAddr[19].
  SetupConfig c;
  c.Debug = kYes;
  c.OverWriteDebug = kNo;
  c.LogLevel = 3;
  c.ExitOnUnknownVar = kYes;
  c.Address = "2:5020/9999.0@FidoNet";
  c.NetmailIn = "c:\\fido\\in";
  c.NetmailOut = "c:\\fido\\out";
  c.QueueNetmail = "c:\\fido\\queue";
  c.TempPath = "c:\\tmp";
  c.FilePath[0] = "c:\\files\\util";
  c.FilePathDescription[0] = "utilities";
  c.FilePath[2] = "c:\\files\\doc";
  c.FilePathDescription[1] = "orphan description of an emptied entry";
  c.FilePath[999] = "c:\\files\\last";
  c.FilePathDescription[999] = "last one";
  c.FirstFreeFilePath = 4;
  c.IncludeFilePath = "c:\\fido\\dirs.lst";
  c.TopicPath[0] = "c:\\faq\\os2";
  c.TopicPath[5] = "c:\\faq\\dos";
  c.ServerMode = 1;
  c.KvName[0] = "Kelvor Robot";
  c.KvName[9] = "FileServer";
  c.KvAddr[0] = "2:5020/9999";
  c.KvAddr[19] = "2:5020/9999.1";
  c.IgnoreAddr[3] = "2:5020/666";
  c.IgnoreName[0] = "bad guy";
  c.Origin = "Kelvor Station, Moscow";
  c.Tearline = "Kelvor 5.0";
  c.IgnoreCase = kYes;
  c.KvMsg = "kvmsg.tpl";
  c.KvIndex = "files.bbs";
  c.KvHelp = "help.tpl";
  c.KvWrong = "wrong.tpl";
  c.KvTopic = "topic.tpl";
  c.FaqList = "faq.lst";
  c.FileList = "c:\\fido\\allfiles.lst";
  c.KvList = "list.tpl";
  c.InsertBBSList = kNo;
  c.ReplyWrong = kYes;
  c.UseMSGID = kYes;
  c.CreateLog = kYes;
  c.LogName = "kelvor.log";
  c.MaxLogSize = 307200;
  c.MaxTopicSize = 32000;
  c.KillProcessed = kYes;
  c.SendOtherHost = kNo;
  c.MaxFileSize = 1536;
  c.LimitList = kYes;
  c.AllowGate = kNo;
  c.UseQueue = kYes;
  c.MaxDaySize = 307200;
  c.AnswerOneTime = kYes;
  c.AnswerQueue = kNo;
  c.KvQueueMsg = "queue.tpl";
  c.GenerateStat = kYes;
  c.StatFile = "kelvor.sta";
  return c;
}

// The lines a help topic gives: its records except the last (";"), then ";".
std::vector<std::string> Help(int topic) {
  // For example, topic 6 gives ";R49" to ";R55" and then ";".
  std::vector<std::string> lines;
  for (int r = 8 * topic + 1; r <= 8 * topic + 7; ++r) lines.push_back(";R" + std::to_string(r));
  lines.push_back(";");
  return lines;
}

// The expected lines follow the writer's order: help blocks, then comment records, then the
// setting. Lists write one line per non-empty entry, so gaps are skipped and FilePath[1]'s orphan
// description never appears. A FilePath without a description gets ''. ServerMode 1 is written as
// Faq. MaxFileSize 1536 and MaxDaySize 307200 become 1.5 and 300 kilobytes, while MaxLogSize and
// MaxTopicSize stay in bytes.
TEST(WriterTest, RichConfigurationIsWrittenInItsFixedOrder) {
  std::vector<std::string> e;
  const auto help = [&](int t) {
    for (const auto& l : Help(t)) e.push_back(l);
  };
  const auto rec = [&](int r) { e.push_back(";R" + std::to_string(r)); };
  const auto line = [&](const std::string& l) { e.push_back(l); };
  help(0); help(1); rec(17); rec(18); rec(19); rec(20);
  line("Debug=Yes");
  help(6); line("OverWriteDebug=No");
  help(7); line("Loglevel=3");
  help(13); line("ExitOnUnknownVar=Yes");
  help(8); rec(21); line("Address=2:5020/9999.0@FidoNet");
  help(10); rec(22);
  line(common::Cp(";msgpath= - конструкция устарела пользуйтесь ее аналогом NetmailIn"));
  line("NetmailIn=c:\\fido\\in");
  help(16); line("NetmailOut=c:\\fido\\out");
  help(17); line("QueueNetmail=c:\\fido\\queue");
  help(18); line("TempPath=c:\\tmp");
  help(71);
  line("FilePath=c:\\files\\util 'utilities'");
  line("FilePath=c:\\files\\doc ''");
  line("FilePath=c:\\files\\last 'last one'");
  help(19); line("IncludeFilePath=c:\\fido\\dirs.lst");
  help(20); line("TopicPath=c:\\faq\\os2"); line("TopicPath=c:\\faq\\dos");
  help(23); line("ServerMode=Faq");
  help(70); rec(23); line("KvName=Kelvor Robot"); line("KvName=FileServer");
  help(26); line("KvAddr=2:5020/9999"); line("KvAddr=2:5020/9999.1");
  help(24); line("IgnoreAddr=2:5020/666");
  help(25); line("IgnoreName=bad guy");
  help(27); line("Origin=Kelvor Station, Moscow");
  help(28); line("Tearline=Kelvor 5.0");
  help(29); line("IgnoreCase=Yes");
  help(39); line("KvMsg=kvmsg.tpl");
  help(31); line("KvIndex=files.bbs");
  help(32); line("KvHelp=help.tpl");
  help(33); line("KvWrong=wrong.tpl");
  help(34); line("KvTopic=topic.tpl");
  help(35); rec(24); line("FaqList=faq.lst");
  help(30); help(3); rec(33); rec(34); rec(35); rec(36); rec(37); line(";");
  line("FileList=c:\\fido\\allfiles.lst");
  help(38); line("KvList=list.tpl");
  help(36); line("InsertBBSList=No");
  help(40); help(55); rec(38); line("ReplyWrong=Yes");
  help(41); line("UseMSGID=Yes");
  help(42); line("createLog=Yes");
  help(12); line("LogName=kelvor.log");
  help(15); line("MaxLogSize=307200");
  help(14); line("MaxTopicSize=32000");
  help(48); line("KillProcessed=Yes");
  help(43); line("SendOtherHost=No");
  help(44); line("MaxFileSize=1.5");
  help(47); line("LimitList=Yes");
  help(45); line("AllowGate=No");
  help(46); rec(39); line(";NextCfg=");
  help(56); rec(40); line("UseQueue=Yes");
  help(49); line("MaxDaySize=300");
  help(52); line("AnswerOneTime=Yes");
  help(50); line("AnswerQueue=No");
  help(51); line("KvQueueMsg=queue.tpl");
  help(37); rec(41); line("GenerateStat=Yes");
  help(53); line("StatFile=kelvor.sta");
  help(54);

  const std::string text = Compose(RichConfig());
  // The whole text is compared with CRLF line ends.
  EXPECT_EQ(text, testing::CrLf(e));
  EXPECT_EQ(SplitCrLf(text), e);  // shows the first differing line on failure
}

// Only setting lines are kept, not comments or empty lines. Every scalar setting is written with
// its default, ServerMode 0 is written as Faq&File, and the list settings write no line at all.
TEST(WriterTest, EmptyConfigurationWritesDefaultsAndNoListLines) {
  const auto lines = SplitCrLf(Compose(SetupConfig{}));
  std::vector<std::string> settings;
  for (const auto& l : lines)
    if (!l.empty() && l[0] != ';') settings.push_back(l);
  const std::vector<std::string> expected = {
      "Debug=No", "OverWriteDebug=No", "Loglevel=0", "ExitOnUnknownVar=No", "Address=",
      "NetmailIn=", "NetmailOut=", "QueueNetmail=", "TempPath=", "IncludeFilePath=",
      "ServerMode=Faq&File", "Origin=", "Tearline=", "IgnoreCase=No", "KvMsg=", "KvIndex=",
      "KvHelp=", "KvWrong=", "KvTopic=", "FaqList=", "FileList=", "KvList=",
      "InsertBBSList=No", "ReplyWrong=No", "UseMSGID=No", "createLog=No", "LogName=",
      "MaxLogSize=0", "MaxTopicSize=0", "KillProcessed=No", "SendOtherHost=No",
      "MaxFileSize=0", "LimitList=No", "AllowGate=No", "UseQueue=No", "MaxDaySize=0",
      "AnswerOneTime=No", "AnswerQueue=No", "KvQueueMsg=", "GenerateStat=No", "StatFile="};
  EXPECT_EQ(settings, expected);
}

// Only kYes gives "Yes", so 1 gives "No". KilobytesText writes bytes / 1024 in exact decimal
// without trailing zeros. For example, 1536 gives 1.5 and 1 gives 0.0009765625, and the int32
// extremes give 2097151.9990234375 and -2097152.
TEST(WriterTest, ValueForms) {
  EXPECT_EQ(FlagText(kYes), "Yes");
  EXPECT_EQ(FlagText(kNo), "No");
  EXPECT_EQ(FlagText(1), "No");
  const std::vector<std::pair<std::int32_t, std::string>> kilobytes = {
      {307200, "300"}, {1536, "1.5"}, {1, "0.0009765625"}, {0, "0"}, {-1536, "-1.5"},
      {-5120, "-5"}, {1023, "0.9990234375"}, {2147483647, "2097151.9990234375"},
      {-2147483647 - 1, "-2097152"}, {2048000, "2000"}};
  for (const auto& [bytes, text] : kilobytes) EXPECT_EQ(KilobytesText(bytes), text) << bytes;
  for (const int mode : {0, 1, 2, 5}) {
    SetupConfig c;
    c.ServerMode = static_cast<std::int16_t>(mode);
    const std::string text = Compose(c);
    // Modes 0 and 5 both give Faq&File. The search text carries CRLF on both sides so that only a
    // whole line matches.
    const std::string expected = mode == 1   ? "\r\nServerMode=Faq\r\n"
                                 : mode == 2 ? "\r\nServerMode=File\r\n"
                                             : "\r\nServerMode=Faq&File\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << mode;
  }
}

TEST(WriterTest, KilobyteFractionsReadBackToTheSameBytes) {
  // Every seventh value from -3000 to 3000 is written and parsed back. Any multiple of 1/1024 is
  // exact in a double, so multiplying by 1024 and rounding half to even returns the bytes.
  for (std::int64_t bytes = -3000; bytes <= 3000; bytes += 7) {
    const std::string text = KilobytesText(static_cast<std::int32_t>(bytes));
    EXPECT_EQ(common::RoundHalfEven(common::ParseNumberValue(text) * 1024.0), bytes) << text;
  }
}

TEST(WriterTest, WrittenFileReadsBackToTheSameConfiguration) {
  // TempCwd gives each run its own working directory for kelvor.cfg.
  testing::TempCwd cwd;
  const SetupConfig original = RichConfig();
  WriteConfigFile("kelvor.cfg", Compose(original));
  SetupConfig read;
  ReadConfigFile(read, "kelvor.cfg", {});
  SetupConfig expected = original;
  // The reader fills lists from entry 1 on: gaps close up, and the
  // description of an emptied entry is not written.
  expected.FilePath = std::vector<std::string>(kPathEntries);
  expected.FilePathDescription = std::vector<std::string>(kPathEntries);
  expected.FilePath[0] = "c:\\files\\util";
  expected.FilePathDescription[0] = "utilities";
  expected.FilePath[1] = "c:\\files\\doc";
  expected.FilePath[2] = "c:\\files\\last";
  expected.FilePathDescription[2] = "last one";
  expected.FirstFreeFilePath = 4;
  expected.TopicPath[5].clear();
  expected.TopicPath[1] = "c:\\faq\\dos";
  expected.KvName[9].clear();
  expected.KvName[1] = "FileServer";
  expected.KvAddr[19].clear();
  expected.KvAddr[1] = "2:5020/9999.1";
  expected.IgnoreAddr[3].clear();
  expected.IgnoreAddr[0] = "2:5020/666";
  EXPECT_TRUE(read == expected);
  // MaxFileSize was written as "1.5" and reads back as 1536 bytes.
  EXPECT_EQ(read.MaxFileSize, 1536);
  EXPECT_EQ(read.Address, original.Address);
}

TEST(WriterTest, FileLockedByAnotherProgramIsLeftUntouched) {
  testing::TempCwd cwd;
  testing::WriteBytes("kelvor.cfg", "old\r\n");
  platform::File other = platform::File::Open("kelvor.cfg", platform::File::Mode::Read, true);
  // While `other` holds the file open, WriteConfigFile throws RuntimeError and the old bytes stay.
  // After Close the same write succeeds.
  EXPECT_THROW(WriteConfigFile("kelvor.cfg", "new\r\n"), platform::RuntimeError);
  EXPECT_EQ(testing::ReadBytes("kelvor.cfg"), "old\r\n");
  other.Close();
  WriteConfigFile("kelvor.cfg", "new\r\n");
  EXPECT_EQ(testing::ReadBytes("kelvor.cfg"), "new\r\n");
  // nothing but the file itself is left behind
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cwd.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace setup
