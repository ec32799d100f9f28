// The answer to a mailer's file request.
#include "server/freq/freq_answer.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "common/number_format.h"
#include "common/text.h"
#include "platform/text/codepage.h"
#include "platform/files/directory_search.h"
#include "server/netmail/addressing.h"
#include "server/freq/bad_passwords.h"
#include "server/areas/file_search.h"
#include "server/freq/freq_files_list.h"
#include "server/areas/freq_lookup.h"
#include "server/texts/freq_texts.h"
#include "server/texts/request_texts.h"

namespace server {

namespace {

// A name that may name a file of the areas at all.
bool IsRequestableName(std::string_view name) {
  return name.size() <= kMaxRequestName && common::IsBareFileName(name) &&
         !common::HasControlByte(name);
}

// A host path the mailer can take from a response list line: it cuts the
// line at the first white space.
bool MailerCanSend(std::string_view hostPath) {
  return !hostPath.empty() && hostPath.find(' ') == std::string_view::npos &&
         !common::HasControlByte(hostPath);
}

std::string LastPart(std::string_view hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return std::string(slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1));
}

std::string LimitText(std::int64_t limit) {
  return limit == kNoLimit ? texts::FreqTexts().noLimit : std::to_string(limit);
}

// The Limit rule of a session: that of the caller's main address when the
// session is protected (binkd checked the password of its addresses), else
// the strictest among all the addresses it gives (an unprotected caller
// would list the address of the loosest rule first).
SessionLimits LimitsOfSession(const FreqConfig& freq, const Srif& srif) {
  if (srif.protectedSession) return freq.LimitsFor(srif.akas.front().Text());
  std::vector<std::string> addresses;
  for (const FtnAddress& aka : srif.akas) addresses.push_back(aka.Text());
  return freq.StrictestLimitsFor(addresses);
}

// The rules of kelvor.cfg for whom the robot answers, for a caller of the
// mailer: IgnoreAddr for each of its addresses, IgnoreName for its sysop's
// name, and, with SendOtherHost off, at least one of its addresses in one of
// the robot's nets. False, with the log line that says why, when the caller
// may not be served.
bool NetmailRulesAllow(const Settings& settings, const Srif& srif, Output& out) {
  const texts::FreqTextTable& t = texts::FreqTexts();
  for (const FtnAddress& aka : srif.akas) {
    if (AddressListHolds(settings.IgnoreAddr, aka.Text())) {
      out.ShowAndLog(t.ignoredAddress + aka.Text() + t.ignoredAddressTail);
      return false;
    }
  }
  const std::string name = common::TrimBlanks(srif.sysop);
  if (IsIgnoredName(name, settings.IgnoreName)) {
    out.ShowAndLog(t.ignoredName + platform::Neutralise(name) + t.ignoredNameTail);
    return false;
  }
  if (!settings.SendOtherHost &&
      std::none_of(srif.akas.begin(), srif.akas.end(), [&](const FtnAddress& aka) {
        return InOurNets(aka.Text(), settings.KvAddr);
      })) {
    out.ShowAndLog(t.otherNetRefused);
    return false;
  }
  return true;
}

class Answerer {
 public:
  Answerer(const FreqContext& context, const Srif& srif, FreqEffects& effects)
      : c_(context),
        t_(texts::FreqTexts()),
        effects_(effects),
        caller_(CallerName(srif.sysop)),
        callerNode_(srif.akas.front().NodeText()),
        limits_(LimitsOfSession(context.freq, srif)),
        badPasswordKeys_(BadPasswordKeys(srif)) {}

  FreqAnswer Run(const RequestList& requests) {
    c_.out.ShowAndLog(t_.limits + LimitText(limits_.files) + t_.limitsBytes +
                      LimitText(limits_.bytes));
    today_ = effects_.ReadTodayTraffic();
    const bool counted = c_.freq.badPasswords != kNoLimit;
    if (counted) {
      // The day's bad passwords of this caller in earlier sessions count too.
      badPasswords_ = effects_.BadPasswordsToday(badPasswordKeys_);
      if (badPasswords_ > 0) {
        c_.out.ShowAndLog(t_.badPasswordsToday + std::to_string(badPasswords_));
      }
    }
    for (const RequestLine& line : requests.lines) answer_.items.push_back(Item(line));
    if (requests.skipped > 0) {
      c_.out.ShowAndLog(t_.tooManyLines + std::to_string(requests.skipped));
    }
    if (counted && newBadPasswords_ > 0) {
      effects_.AddBadPasswords(badPasswordKeys_, newBadPasswords_);
    }
    return std::move(answer_);
  }

 private:
  FreqItem Item(const RequestLine& line) {
    FreqItem item;
    item.name = line.name;
    if (c_.freq.badPasswords != kNoLimit && badPasswords_ >= c_.freq.badPasswords) {
      if (!badPasswordsSaid_) c_.out.ShowAndLog(t_.badPasswordsLimit);
      badPasswordsSaid_ = true;
      item.outcome = FreqOutcome::Refused;
      item.reason = t_.badPasswordsLimit;
      return item;
    }
    if (!IsRequestableName(line.name)) {
      c_.out.ShowAndLog(t_.notBareName + item.name);
      NotFound(item);
      return item;
    }
    if (!c_.serveFiles) {
      NotFound(item);
      return item;
    }
    const bool wildcard = platform::HasWildcard(line.name);
    if (!wildcard) {
      if (const MagicName* magic = c_.freq.FindMagic(line.name)) {
        item.several = true;
        Magic(item, line, *magic);
      } else if (common::EqualsIgnoreAsciiCase(line.name, kFilesMagicName)) {
        if (Passes(c_.freq.PasswordOf(line.name), line, item)) FilesList(item);
      } else if (std::optional<FoundFile> file = FindAreaFile(line.name, c_.settings, c_.index)) {
        if (Passes(ProtectingPassword(c_.freq, c_.settings, line.name, file->entry), line, item)) {
          Offer(item, *file);
        }
      }
    } else {
      item.several = true;
      Matches(item, line);
    }
    Settle(item);
    return item;
  }

  // The password rule for a named file: a missing or wrong password is
  // logged and counted, and the name is then answered as one not there.
  bool Passes(const std::string* protecting, const RequestLine& line, const FreqItem& item) {
    return Passes(CheckPassword(protecting, line.password), item);
  }
  bool Passes(PasswordCheck check, const FreqItem& item) {
    if (check == PasswordCheck::Open || check == PasswordCheck::Right) return true;
    CountBadPassword(check, item);
    return false;
  }

  void CountBadPassword(PasswordCheck check, const FreqItem& item) {
    ++badPasswords_;
    ++newBadPasswords_;
    c_.out.ShowAndLog((check == PasswordCheck::Missing ? t_.passwordMissing : t_.passwordWrong) +
                      item.name + t_.quoteEnd);
  }

  // The files of a magic name, each asking for the password of what it is
  // (MagicFilePassword): the magic name's own is checked once, as a named
  // file's; without one, the files that need a password the line does not
  // give are left out, and that counts as one bad password of the line.
  void Magic(FreqItem& item, const RequestLine& line, const MagicName& magic) {
    if (const std::string* own = c_.freq.PasswordOf(magic.name)) {
      if (!Passes(own, line, item)) return;
    }
    PasswordCheck refused = PasswordCheck::Open;
    std::vector<FoundFile> open;
    for (FoundFile& file : MagicFiles(magic)) {
      const PasswordCheck check =
          CheckPassword(MagicFilePassword(c_.freq, c_.settings, magic, file), line.password);
      if (check == PasswordCheck::Open || check == PasswordCheck::Right) {
        open.push_back(std::move(file));
      } else {
        refused = check;
      }
    }
    Passes(refused, item);
    for (const FoundFile& file : open) Offer(item, file);
  }

  void FilesList(FreqItem& item) {
    const server::FilesList list =
        GetFilesList(c_.pathMain, c_.settings, c_.freq, c_.listingCache);
    if (list.made && list.file) c_.out.ShowAndLog(t_.filesListMade + list.file->hostPath);
    if (list.file) Offer(item, *list.file);
  }

  // The files of the areas a wildcard matches, at most WildcardFiles of them.
  // A protected file is left out unless the line gives its password. A
  // password that is wrong for a protected file the pattern matches counts
  // as one bad password of the line, as for a named file (a pattern such as
  // "kvtools.zi?" names one file as well as its name does); a pattern
  // without a password guesses nothing and counts none.
  void Matches(FreqItem& item, const RequestLine& line) {
    const std::int64_t cap = c_.freq.wildcardFiles;
    std::vector<FoundFile> files;
    bool more = false;
    bool wrong = false;
    ForEachAreaMatch(line.name, c_.settings, c_.index,
                     [&](const FoundFile& file, std::string_view name) {
                       const PasswordCheck check = CheckPassword(
                           ProtectingPassword(c_.freq, c_.settings, name, file.entry),
                           line.password);
                       if (check == PasswordCheck::Missing || check == PasswordCheck::Wrong) {
                         wrong = wrong || check == PasswordCheck::Wrong;
                         return true;
                       }
                       if (cap != kNoLimit && static_cast<std::int64_t>(files.size()) == cap) {
                         more = true;
                         return false;
                       }
                       files.push_back(file);
                       return true;
                     });
    if (wrong) CountBadPassword(PasswordCheck::Wrong, item);
    if (more) c_.out.ShowAndLog(t_.wildcardCap + std::to_string(cap) + ": " + item.name);
    for (FoundFile& file : files) Offer(item, file);
  }

  // One file for the response list, within the limits.
  void Offer(FreqItem& item, const FoundFile& found) {
    FreqFile file{LastPart(found.hostPath), found.hostPath, found.length, FreqOutcome::Sent, {},
                  false};
    if (!MailerCanSend(found.hostPath)) {
      Refuse(file, t_.blankInPath);
    } else if (!offered_.insert(found.hostPath).second) {
      file.again = true;
    } else if (found.length > c_.settings.MaxFileSize) {
      Refuse(file, t_.tooLarge);
    } else if (limits_.files != kNoLimit && answer_.files + 1 > limits_.files) {
      Refuse(file, t_.filesLimit);
    } else if (limits_.bytes != kNoLimit && answer_.bytes + found.length > limits_.bytes) {
      Refuse(file, t_.bytesLimit);
    } else if (c_.settings.UseQueue && c_.settings.MaxDaySize > 0 &&
               today_ + answer_.bytes + found.length > c_.settings.MaxDaySize) {
      Refuse(file, t_.dayLimit);
    } else {
      ++answer_.files;
      answer_.bytes += found.length;
      effects_.AddTraffic(found.length);
      if (c_.settings.GenerateStat) effects_.AddStatisticsLine(caller_, callerNode_);
      c_.out.ShowAndLog(t_.sent + found.hostPath + " (" + std::to_string(found.length) +
                        t_.bytesWord + ")");
    }
    if (file.outcome == FreqOutcome::Refused) offered_.erase(found.hostPath);
    item.files.push_back(std::move(file));
  }

  void Refuse(FreqFile& file, const std::string& reason) {
    file.outcome = FreqOutcome::Refused;
    file.reason = reason;
    c_.out.ShowAndLog(t_.notSentHead + file.name + t_.notSentTail + reason);
  }

  void NotFound(FreqItem& item) {
    const texts::RequestTextTable& r = texts::RequestTexts();
    item.outcome = FreqOutcome::NotFound;
    c_.out.ShowAndLog(r.notFoundHead + item.name + r.notFoundTail);
  }

  // The outcome of the name as a whole: sent when any file went, refused
  // when files were found but none went, else not found.
  void Settle(FreqItem& item) {
    if (item.files.empty()) {
      NotFound(item);
      return;
    }
    item.outcome = FreqOutcome::Refused;
    for (const FreqFile& file : item.files) {
      if (file.outcome == FreqOutcome::Sent) item.outcome = FreqOutcome::Sent;
    }
    if (item.outcome == FreqOutcome::Refused && !item.several) item.reason = item.files[0].reason;
  }

  const FreqContext& c_;
  const texts::FreqTextTable& t_;
  FreqEffects& effects_;
  std::string caller_;
  std::string callerNode_;
  SessionLimits limits_;
  std::vector<std::string> badPasswordKeys_;
  std::int64_t today_ = 0;
  std::int64_t badPasswords_ = 0;     // of the day, this session's included
  std::int64_t newBadPasswords_ = 0;  // of this session
  bool badPasswordsSaid_ = false;     // the log says the rest is refused
  std::unordered_set<std::string> offered_;
  FreqAnswer answer_;
};

}  // namespace

std::string CallerName(std::string_view srifSysop) {
  const std::string name = common::TrimBlanks(srifSysop);
  bool letter = false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 128) letter = true;
  }
  if (!letter || common::EqualsIgnoreAsciiCase(name, "sysop")) return "Sysop";
  return platform::Neutralise(name.substr(0, 35));
}

FreqAnswer AnswerFileRequest(const FreqContext& context, const Srif& srif,
                             const RequestList& requests, FreqEffects& effects) {
  bool allowed = NetmailRulesAllow(context.settings, srif, context.out);
  if (allowed && !srif.protectedSession && !context.freq.unprotectedAllowed) {
    context.out.ShowAndLog(texts::FreqTexts().unprotectedRefused);
    allowed = false;
  }
  if (!allowed) {
    FreqAnswer refused;
    refused.refused = true;
    effects.WriteResponseList(srif.responseList, {});
    return refused;
  }
  FreqAnswer answer = Answerer(context, srif, effects).Run(requests);
  effects.WriteResponseList(srif.responseList, ResponseListText(answer));
  return answer;
}

std::string ResponseListText(const FreqAnswer& answer) {
  std::string text;
  for (const FreqItem& item : answer.items) {
    for (const FreqFile& file : item.files) {
      if (file.outcome == FreqOutcome::Sent && !file.again) text += "+" + file.hostPath + "\r\n";
    }
  }
  return text;
}

}  // namespace server
