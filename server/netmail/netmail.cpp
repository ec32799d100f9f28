#include "server/netmail/netmail.h"

#include "server/netmail/configured_files.h"
#include "server/netmail/message_road.h"

namespace server {

struct Netmail::Impl {
  Impl(RunState& r, const Settings& s, Output& o, const FreqConfig* f)
      : run(r), settings(s), out(o), road(r, s, o, f) {}
  RunState& run;
  const Settings& settings;
  Output& out;
  MessageRoad road;
};

Netmail::Netmail(RunState& run, const Settings& settings, Output& out, const FreqConfig* freq)
    : impl_(std::make_unique<Impl>(run, settings, out, freq)) {}

Netmail::~Netmail() = default;

bool Netmail::CheckConfiguredFiles() {
  return server::CheckConfiguredFiles(impl_->settings, impl_->run, impl_->out);
}

void Netmail::FinishInterruptedAnswers() { impl_->road.FinishInterruptedAnswers(); }

void Netmail::ReadQueueFile() {
  if (!impl_->settings.UseQueue) return;
  impl_->road.ReadQueueFile();
}

void Netmail::WriteQueueFile() { impl_->road.WriteQueueFile(); }

void Netmail::CommitAnswers() { impl_->road.CommitAnswers(); }

void Netmail::ProcessMessage(std::string& fileName, const std::string& tearline,
                             std::string& origin, std::int32_t& nextMsgNumber) {
  impl_->out.HoldLines();
  // The lines of a message left as it was may wait for those of the next
  // one: a run killed before they are out leaves nothing they would tell of,
  // and the next run writes them again. Thousands of answered requests then
  // cost a few writes of the log instead of one each.
  bool changed = false;
  try {
    changed = impl_->road.Process(fileName, tearline, origin, nextMsgNumber);
  } catch (...) {
    // The error ends the run; what was answered before it stays answered.
    impl_->out.Flush();
    impl_->road.CommitAnswers();
    throw;
  }
  if (changed) impl_->out.Flush();
}

void Netmail::EndOfMessages() {
  impl_->out.Flush();
  impl_->road.EndOfMessages();
}

std::size_t Netmail::AnsweredSeen() const { return impl_->road.AnsweredSeen(); }
std::size_t Netmail::NewSeen() const { return impl_->road.NewSeen(); }

}  // namespace server
