#include "server/netmail/message_road.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "common/date_time_format.h"
#include "common/text.h"
#include "platform/system/clock.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "platform/files/file.h"
#include "platform/system/process.h"
#include "platform/files/runtime_error.h"
#include "platform/system/system_info.h"
#include "server/netmail/addressing.h"
#include "server/config/configured_files.h"
#include "server/netmail/daily_queue.h"
#include "server/areas/file_description.h"
#include "server/areas/file_search.h"
#include "server/areas/freq_lookup.h"
#include "server/areas/index_file.h"
#include "server/message/kludges.h"
#include "server/message/msg_header.h"
#include "server/message/reply_message.h"
#include "server/netmail/seen_headers.h"
#include "server/texts/request_texts.h"
#include "server/netmail/request_word.h"
#include "server/texts/road_texts.h"
#include "server/netmail/statistics.h"
#include "server/reply_text/template_expander.h"
#include "server/reply_text/text_insertion.h"
#include "server/reply_text/topic_parts.h"

namespace server {

// What the road knows of the message being processed.
struct MessageRoad::Letter {
  std::string fileName;     // F
  MsgHeader header;
  std::string senderName;   // U
  std::string toName;       // T
  std::size_t kvName = 0;   // matched KvName entry (0-based)
  DerivedAddresses derived;
  bool wrong = false;       // answered with the KvWrong template
  bool notice = false;      // answered with queue notices, left waiting
  std::string word;         // the request word
  RequestClass request;
  // The request file, open while it is read: for reading and writing when
  // the file allows, else for reading only; and which file it is.
  platform::File file;
  platform::FileStamp stamp;
  platform::FileIdentity identity;
};

// The reply messages one request gets.
struct MessageRoad::ReplyPlan {
  enum class Topic { None, TopicFile, FaqList };
  std::string templatePath;  // empty: fixedText is the reply text
  std::string fixedText;
  std::string subject;       // 72 raw bytes
  std::uint16_t attribute = kAttrTextReply;
  long long attachedSize = 0;
  std::string fileWord;      // @file, and the word of the processed line
  std::string description;   // @desc
  Topic topic = Topic::None;
  int parts = 1;
};

namespace {

// Answers made permanent together: one sync of the disk for this many
// requests, and what the road holds in memory meanwhile stays bounded.
// KELVOR_COMMIT_EVERY sets another number (the crash tests cut a small run
// into several commits with it).
std::size_t AnswersPerCommit() {
  const std::string value = platform::Environment("KELVOR_COMMIT_EVERY");
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  return ec == std::errc() && end == value.data() + value.size() && n > 0 ? n : 1000;
}

std::string LetterHead(const std::string& f, const std::string& u, const std::string& t) {
  const auto& x = texts::Texts();
  return x.letter + f + x.from + u + x.to + t;
}

// A request file is opened once for reading it and for setting its Received
// bit afterwards, by its name in the input directory held open. A file this
// program may not write is read all the same; marking it then fails as it
// would have. Nothing when no regular file of that name is there (gone
// since the listing, or a directory now).
std::optional<platform::File> OpenRequest(const platform::HeldDirectory& input,
                                          const std::string& fileName) {
  try {
    try {
      return platform::File::OpenIn(input, fileName, platform::File::Mode::Update);
    } catch (const platform::RuntimeError& error) {
      if (error.number() != platform::err::kPermissionDenied) throw;
    }
    return platform::File::OpenIn(input, fileName, platform::File::Mode::Read);
  } catch (const platform::RuntimeError&) {
    if (!platform::IsRegularFile(fileName)) return std::nullopt;
    throw;
  }
}

// A request about to be marked must be one this program may write: if not,
// opening it for writing fails here, before anything of its answer is
// committed, as marking it would have failed.
void RequireWritable(const platform::File& request, const std::string& fileName) {
  if (request.OpenMode() == platform::File::Mode::Update) return;
  platform::File::Open(fileName, platform::File::Mode::ReadWrite);
}

}  // namespace

MessageRoad::MessageRoad(RunState& run, const Settings& settings, Output& out,
                         const FreqConfig* freq)
    : run_(run),
      settings_(settings),
      out_(out),
      freq_(freq),
      index_(settings, HomeFile(run.PathMain, kListingCacheName)),
      requesters_(run.PathMain),
      queueNotices_(HomeFile(run.PathMain, kQueueNoticesName)),
      outputNames_(settings.NetmailOut),
      journal_(run.PathMain, settings.NetmailOut, out),
      batch_(journal_, AnswerBatch::Books{
                           settings.UseQueue ? QueueFilePath(run.PathMain) : std::string(),
                           settings.UseQueue && settings.AnswerOneTime
                               ? UserFilePath(run.PathMain)
                               : std::string(),
                           settings.GenerateStat ? StatFilePath(run.PathMain, settings.StatFile)
                                                 : std::string()}),
      answersPerCommit_(AnswersPerCommit()),
      heldRequestsAllowed_(std::min(answersPerCommit_, platform::OpenFilesAllowed() / 2)),
      seenHeaders_(HomeFile(run.PathMain, kSeenHeadersName)) {}

void MessageRoad::CommitAnswers() {
  out_.Flush();  // the lines of the answers, before what the commit logs
  const std::optional<std::int64_t> traffic = batch_.Commit(out_);
  // Today's traffic as the books hold it, with what other runs added.
  if (traffic && *traffic > run_.sizeallmsg) run_.sizeallmsg = *traffic;
}

void MessageRoad::FinishInterruptedAnswers() { journal_.Lock(); }

void MessageRoad::ReadQueueFile() {
  const AnswerJournal::Hold hold = journal_.Lock();
  server::ReadQueueFile(run_, out_);
}

void MessageRoad::WriteQueueFile() {
  const AnswerJournal::Hold hold = journal_.Lock();
  server::WriteQueueFile(run_, out_);
}

void MessageRoad::EndOfMessages() { seenHeaders_.Save(); }

bool MessageRoad::Process(std::string& fileName, const std::string& tearline,
                          std::string& origin, std::int32_t& counter) {
  Letter letter;
  letter.fileName = fileName;
  run_.reason.clear();
  if (!Accept(letter)) return false;
  AnswerBatch::Answer answer;
  if (PassDailyLimit(letter, answer) && PassOnceADay(letter, answer)) {
    if (IsQueueMarked(letter.header.subject)) {
      letter.header.subject = CutQueuedSubject(letter.header.subject);
    }
    ReplyPlan plan;
    plan.subject = letter.header.subject;
    if (PlanReply(letter, plan)) WriteReplies(letter, plan, tearline, origin, counter, answer);
    if (!letter.notice) MarkAnswered(letter, answer);
    HoldForMarks(letter, answer);
  }
  letter.file.Close();
  if (answer.replies.empty() && answer.marks.empty() && answer.userLines.empty()) return false;
  batch_.Add(std::move(answer));
  if (batch_.Size() >= answersPerCommit_) CommitAnswers();
  return true;
}

// Step 1 and the header: false when the file is gone or shorter than 245
// bytes.
bool MessageRoad::ReadRequest(Letter& letter) {
  std::optional<platform::File> opened = OpenRequest(input_, letter.fileName);
  if (!opened) return false;
  letter.file = std::move(*opened);
  letter.header = ReadMsgHeader(letter.file);
  // Shorter than 245 bytes: no byte at offset 244, which the read of the
  // header has answered.
  letter.file.Seek(kMinRequestSize - 1);
  return !letter.file.AtEnd();
}

// A message left as it was: its header serves the next run while its file
// stays as it is.
void MessageRoad::KeepHeader(const Letter& letter, const std::optional<SeenHeader>& seen) {
  const platform::FileStamp stamp = seen ? seen->stamp : letter.file.Stamp();
  seenHeaders_.Keep(letter.fileName, stamp, letter.header.fromUserName, letter.header.toUserName,
                    letter.header.attribute);
}

// Steps 1 to 8: size, name, Received bit, addresses, CheckAddressing.
bool MessageRoad::Accept(Letter& letter) {
  const auto& t = texts::Texts();
  const std::string& f = letter.fileName;
  if (!input_.Holds()) input_ = platform::HeldDirectory(platform::CurrentDirectory());
  // Steps 1 to 4 take the header an earlier run kept while the file is the
  // one it was read from (only files of 245 bytes and more are kept).
  const std::optional<SeenHeader> seen = seenHeaders_.Find(input_, f);
  if (seen) {
    letter.header.fromUserName.assign(seen->names.substr(0, kNameFieldSize));
    letter.header.toUserName.assign(seen->names.substr(kNameFieldSize, kNameFieldSize));
    letter.header.attribute = seen->attribute;
  } else if (!ReadRequest(letter)) {
    return false;
  }
  letter.senderName = NameText(letter.header.fromUserName);
  letter.toName = NameText(letter.header.toUserName);

  bool matched = false;
  for (std::size_t i = 0; i < settings_.KvName.size() && !matched; ++i) {
    const std::string& entry = settings_.KvName[i];
    if (entry.empty()) continue;  // an unset entry matches nothing
    matched = settings_.IgnoreCase ? common::EqualsIgnoreAsciiCase(entry, letter.toName)
                                   : entry == letter.toName;
    if (matched) letter.kvName = i;
  }
  const std::string head = LetterHead(f, letter.senderName, letter.toName);
  if (!matched) {
    if (run_.show) out_.Show(head + t.notOursScreen);
    if (settings_.LogLevel >= 1) out_.LogRaw(head + t.notOursLog);
    KeepHeader(letter, seen);
    return false;
  }
  if ((letter.header.attribute & kAttrReceived) != 0) {
    ++answeredSeen_;
    out_.ShowAndLog(head + t.alreadyAnswered);
    KeepHeader(letter, seen);
    return false;
  }
  ++newSeen_;
  // A kept header of a message that the robot takes now (its names were
  // configured since): the file itself from here on.
  if (seen && !ReadRequest(letter)) return false;
  // Which file it is, for the marks the commit makes on it.
  letter.stamp = letter.file.Stamp();
  letter.identity = letter.stamp.identity;

  platform::File& file = letter.file;
  const RequestKludges kludges = ReadKludges(file);
  const bool intlBlank = common::TrimBlanks(kludges.intl).empty();
  if (intlBlank && !settings_.UseMSGID) {
    out_.ShowAndLog(t.inFile + f + t.noIntl);
    return false;
  }
  const std::optional<DerivedAddresses> derived =
      DeriveAddresses(kludges, letter.header.destNet, letter.header.destNode, settings_.UseMSGID);
  if ((intlBlank && kludges.msgidAddress.empty()) || !derived) {
    out_.ShowAndLog(t.inFile + f + t.noIntlOrMsgid);
    return false;
  }
  letter.derived = *derived;

  MessageAddresses& a = letter.derived.addresses;
  const AddressingCheck check{f, settings_.KvName[letter.kvName], a.SenderAddress,
                              letter.header.fromUserName};
  if (CheckAddressing(check, a.OurAddress, settings_, run_, out_)) return true;
  if (settings_.LogLevel >= 2) {
    out_.ShowAndLog(t.letter + f + t.from + "(" + letter.senderName + " : " + a.SenderAddress +
                    ")" + t.to + "(" + letter.toName + " : " + a.OurAddress + ")");
    out_.ShowAndLog(t.addressMismatch);
  } else {
    out_.Show(t.letter + f + t.from + a.SenderAddress + t.to + a.OurAddress + t.notOursScreen);
  }
  if (run_.reason.empty() || !settings_.ReplyWrong) return false;
  out_.ShowAndLog(texts::RequestTexts().wrongSent);
  letter.wrong = true;
  return true;
}

// Step 9: the daily volume limit; a request over the limit waits, perhaps
// with a queue notice.
bool MessageRoad::PassDailyLimit(Letter& letter, AnswerBatch::Answer& answer) {
  const auto& t = texts::Texts();
  if (!settings_.UseQueue || settings_.MaxDaySize <= 0 || run_.sizeallmsg <= settings_.MaxDaySize) {
    return true;
  }
  out_.ShowAndLog(t.limitReached);
  if (!settings_.AnswerQueue) {
    out_.ShowAndLog(t.limitIgnore);
    return false;
  }
  const std::string& sender = letter.derived.addresses.SenderAddress;
  // A subject without room for the mark: the request is remembered in the
  // book of queue notices instead, so it too gets one notice.
  const bool markFits = QueueMarkFits(letter.header.subject);
  if (IsQueueMarked(letter.header.subject) ||
      (!markFits && queueNotices_.Notified(input_, letter.fileName, letter.stamp))) {
    out_.ShowAndLog(t.letter + letter.fileName + t.from + sender + t.alreadyQueued);
    return false;
  }
  if (markFits) {
    RequireWritable(letter.file, letter.fileName);
    answer.marks.push_back(QueueMarkStep(letter.file.HostPath(), letter.identity,
                                         PutQueueMark(letter.header.subject)));
  } else {
    answer.files.push_back(queueNotices_.Note(letter.fileName, letter.stamp));
  }
  out_.ShowAndLog(t.queueNotice);
  letter.notice = true;
  return true;
}

// Step 10: AnswerOneTime.
bool MessageRoad::PassOnceADay(const Letter& letter, AnswerBatch::Answer& answer) {
  if (!settings_.AnswerOneTime || !settings_.UseQueue) return true;
  const std::string& sender = letter.derived.addresses.SenderAddress;
  if (requesters_.RecordOnce(letter.header.fromUserName, sender)) {
    answer.userLines = {letter.header.fromUserName, sender};
    return true;
  }
  const auto& t = texts::Texts();
  out_.ShowAndLog(t.letter + letter.fileName + t.from + sender + t.oneTimeSkipped);
  return false;
}

// Step 12 and the template selection: what the replies are, or false when
// the request is refused without a reply.
bool MessageRoad::PlanReply(Letter& letter, ReplyPlan& plan) {
  letter.word = TakeRequestWord(letter.header.subject);
  RequestAccess access;
  if (freq_ != nullptr && freq_->present) {
    access.freq = freq_;
    access.password = SubjectPassword(letter.header.subject);
  }
  letter.request = ClassifyRequest(letter.word, settings_, run_, out_, index_, access);
  plan.fileWord = letter.word;
  if (letter.request.kind == RequestKind::Topic && !letter.request.wildcard &&
      !letter.request.refused) {
    CutTopic(letter, plan);
  }
  if (letter.wrong) {
    plan.templatePath = HomeFile(run_.PathMain, settings_.KvWrong);
    return true;
  }
  if (letter.notice) {
    plan.templatePath = HomeFile(run_.PathMain, settings_.KvQueueMsg);
    return true;
  }
  return PlanAnswer(letter, plan);
}

void MessageRoad::CutTopic(const Letter& letter, ReplyPlan& plan) {
  const auto& t = texts::Texts();
  plan.topic = ReplyPlan::Topic::TopicFile;
  const std::string path = FoundPath(RequestKind::Topic, letter.word, settings_, run_);
  const long long size = platform::FileLength(path);
  if (TopicPartCount(size, settings_.MaxTopicSize) == 1) return;
  run_.reason = t.fileWordLower + letter.word + t.topicTooLarge;
  if (settings_.LogLevel >= 2) out_.ShowAndLog(run_.reason);
  plan.parts = SplitTopic(path, settings_.TempPath, settings_.MaxTopicSize);
}

bool MessageRoad::PlanAnswer(Letter& letter, ReplyPlan& plan) {
  const std::string& home = run_.PathMain;
  // Only a topic answer goes out in parts and inserts the topic.
  const int topicParts = plan.parts;
  plan.parts = 1;
  plan.topic = ReplyPlan::Topic::None;
  switch (ChooseAnswer(letter.word, letter.request, settings_, run_)) {
    case Answer::Help:
      plan.templatePath = HomeFile(home, settings_.KvHelp);
      return true;
    case Answer::Refusal:
      return RefuseOrWrong(letter, plan);
    case Answer::FaqList:
      plan.templatePath = HomeFile(home, settings_.KvTopic);
      plan.topic = ReplyPlan::Topic::FaqList;
      plan.fileWord = settings_.FaqList;
      // "%list" in FAQ-only mode still attaches the FileList file when it was found.
      if (letter.request.fileList && letter.request.kind == RequestKind::File) {
        return PlanFileReply(letter, plan);
      }
      return true;
    case Answer::KvList:
      plan.templatePath = HomeFile(home, settings_.KvList);
      return true;
    case Answer::FileReply:
      plan.templatePath = HomeFile(home, settings_.KvMsg);
      return PlanFileReply(letter, plan);
    case Answer::Version:
      plan.fixedText = VersionText(settings_.Address, run_.sizeallmsg);
      return true;
    case Answer::Statistics:
      plan.fixedText = StatisticsText(run_.sizeallmsg,
                                      StatFilePath(run_.PathMain, settings_.StatFile),
                                      batch_.PendingStatistics());
      return true;
    case Answer::Topic:
      plan.templatePath = HomeFile(home, settings_.KvTopic);
      plan.topic = ReplyPlan::Topic::TopicFile;
      plan.parts = topicParts;
      return true;
    case Answer::NotFound:
      ReportNotFound(letter.word, letter.request, settings_, run_, out_);
      return RefuseOrWrong(letter, plan);
  }
  return false;
}

// The attach: the file's host path in the subject, attribute 401. A path
// that does not fit the subject is refused, never cut; so is one the tosser
// would cut into names of its own (at a blank or a comma) or could not hold.
bool MessageRoad::PlanFileReply(Letter& letter, ReplyPlan& plan) {
  const auto& t = texts::Texts();
  const bool fileList = letter.request.fileList;
  // Where ClassifyRequest found the file (the FileList file for "%list").
  const std::string& hostPath = letter.request.hostPath;
  const std::optional<std::string> subject = MakeAttachSubject(hostPath, fileList);
  if (!subject) return RefuseAttach(letter, plan, t.pathTooLongTail);
  if (hostPath.find_first_of(" ,") != std::string::npos || common::HasControlByte(hostPath)) {
    return RefuseAttach(letter, plan, t.pathSplitTail);
  }
  plan.subject = *subject;
  plan.attribute = kAttrFileReply;
  plan.attachedSize = letter.request.AttachedSize(false);
  if (plan.topic == ReplyPlan::Topic::FaqList) return true;
  if (fileList) {
    plan.fileWord = settings_.FileList;
    plan.description = texts::Texts().fileListFrom + settings_.Address + "\r";
  } else if (!letter.request.magic) {
    plan.description = descriptions_.Describe(letter.word, settings_, run_);
  }
  return true;
}

// A file that cannot be attached: the log names where it lies on the host,
// the reply (@reas) only the name the requester asked for.
bool MessageRoad::RefuseAttach(Letter& letter, ReplyPlan& plan, const std::string& why) {
  const auto& t = texts::Texts();
  const std::string& hostPath = letter.request.hostPath;
  const std::string asked =
      letter.request.fileList ? hostPath.substr(hostPath.find_last_of('/') + 1) : letter.word;
  out_.ShowAndLog(t.pathTooLongHead + hostPath + why);
  run_.reason = t.pathTooLongHead + asked + why;
  plan.topic = ReplyPlan::Topic::None;
  return RefuseOrWrong(letter, plan);
}

// The refusal rule: a KvWrong reply with ReplyWrong on, nothing otherwise.
bool MessageRoad::RefuseOrWrong(Letter& letter, ReplyPlan& plan) {
  if (!ApplyRefusalRule(settings_, out_)) return false;
  letter.wrong = true;
  plan.templatePath = HomeFile(run_.PathMain, settings_.KvWrong);
  plan.fixedText.clear();
  plan.subject = letter.header.subject;
  plan.attribute = kAttrTextReply;
  plan.attachedSize = 0;
  return true;
}

// Step 14: one message per part, each followed by its accounting, the
// processed line and the statistics line.
void MessageRoad::WriteReplies(const Letter& letter, ReplyPlan& plan, const std::string& tearline,
                               const std::string& origin, std::int32_t& counter,
                               AnswerBatch::Answer& answer) {
  const auto& t = texts::Texts();
  ReplyEnvelope envelope;
  envelope.request = letter.header;
  envelope.addresses = letter.derived.addresses;
  envelope.kludges = letter.derived.reply;
  envelope.dateTime = MakeMsgDate(platform::Now());
  envelope.tearline = tearline;
  envelope.originText = origin;
  envelope.msgIdNumbers = msgIds_;
  const bool counted = !letter.wrong && !letter.notice;
  const long long attached = letter.notice ? 0 : plan.attachedSize;
  for (int part = 1; part <= plan.parts; ++part) {
    const std::string text = ReplyText(letter, plan, part);
    ReplyWriter writer(journal_.NewStagedFile(), envelope, plan.subject, plan.attribute);
    writer.Write(text);
    StagedReply reply = writer.Finish(settings_.NetmailOut, counter, out_, &outputNames_);
    run_.sizeallmsg += reply.size + attached;
    answer.traffic += reply.size + attached;
    const std::string path = reply.plannedPath;
    answer.replies.push_back(std::move(reply));
    if (!counted) continue;
    out_.ShowAndLog(t.processed + plan.fileWord + t.inLetter + path);
    if (settings_.GenerateStat) {
      answer.statLines.push_back(letter.senderName + " - " + letter.derived.addresses.SenderNode);
    }
  }
}

std::string MessageRoad::ReplyText(const Letter& letter, ReplyPlan& plan, int part) {
  if (plan.templatePath.empty()) return plan.fixedText;
  const platform::LocalTime now = platform::Now();
  TemplateValues values;
  values.name = letter.senderName;
  values.kvnm = settings_.KvName[letter.kvName];
  values.file = plan.fileWord;
  values.date = common::DateText(now);
  values.time = common::TimeText(now);
  values.reason = &run_.reason;
  values.address = settings_.Address;
  values.description = plan.description;
  values.part = part;
  values.partCount = plan.parts;
  values.topic = [&](std::string& reply) { InsertTopic(letter, plan, part, reply); };
  values.kvlist = [&](std::string& reply) { ListAreas(reply); };
  values.resetCurrent = [&] { run_.current = 1; };
  std::string reply;
  ExpandTemplate(templates_.Get(plan.templatePath), values, reply);
  return reply;
}

// @kvlist: the areas and, with InsertBBSList, their index files, whose
// text others wrote (NeutraliseForeignText). It shows what a requester may
// get: with freq.cfg, an area that needs a password is left out, and so is
// the entry of a name that needs one.
void MessageRoad::ListAreas(std::string& reply) {
  const FreqConfig* freq = freq_ != nullptr && freq_->present ? freq_ : nullptr;
  std::function<bool(std::string_view)> hiddenName;
  std::function<bool(int)> hiddenArea;
  if (freq != nullptr) {
    hiddenName = [freq](std::string_view name) { return freq->PasswordOf(name) != nullptr; };
    hiddenArea = [freq](int entry) { return freq->AreaPasswordOf(entry) != nullptr; };
  }
  ListFileAreas(
      settings_, run_, out_, [&](std::string_view s) { reply += s; },
      [&](const std::string& path) {
        std::function<std::string(std::string_view)> leaveOut;
        if (hiddenName) {
          leaveOut = [&](std::string_view text) { return WithoutIndexEntries(text, hiddenName); };
        }
        InsertIndexFile(path, reply, settings_.LogLevel, out_, leaveOut);
      },
      hiddenArea);
}

// @topic: the part file, the FaqList file, or the topic file in topic
// directory `current`. Nothing outside those is ever inserted.
void MessageRoad::InsertTopic(const Letter& letter, const ReplyPlan& plan, int part,
                              std::string& reply) {
  std::string path;
  if (plan.parts > 1) {
    path = TopicPartPath(settings_.TempPath, part);
  } else if (plan.topic == ReplyPlan::Topic::FaqList) {
    path = HomeFile(run_.PathMain, settings_.FaqList);
  } else if (plan.topic == ReplyPlan::Topic::TopicFile &&
             run_.current <= static_cast<int>(settings_.TopicPath.size())) {
    path = FoundPath(RequestKind::Topic, letter.word, settings_, run_);
  }
  if (path.empty() || !platform::IsRegularFile(path)) return;
  InsertTextFile(path, reply, settings_.LogLevel, out_);
}

// The request stays open until the commit marks it (JournalStep::request),
// which spares a lookup of its name and a second opening; a run holds at
// most half the files the host lets it open, the rest are marked by name.
void MessageRoad::HoldForMarks(Letter& letter, AnswerBatch::Answer& answer) {
  if (answer.marks.empty() || letter.file.OpenMode() != platform::File::Mode::Update ||
      batch_.HeldRequests() >= heldRequestsAllowed_) {
    return;
  }
  letter.file.ReleaseReadBuffer();
  const auto held = std::make_shared<platform::File>(std::move(letter.file));
  for (JournalStep& step : answer.marks) step.request = held;
}

// Step 13: the Received bit, or deletion with KillProcessed, carried out by
// the commit once every reply is on the disk.
void MessageRoad::MarkAnswered(Letter& letter, AnswerBatch::Answer& answer) {
  if (settings_.KillProcessed) {
    answer.marks.push_back(RemoveRequestStep(letter.file.HostPath(), letter.identity));
    return;
  }
  RequireWritable(letter.file, letter.fileName);
  answer.marks.push_back(
      MarkReceivedStep(letter.file.HostPath(), letter.identity, letter.header.attribute));
}

}  // namespace server
