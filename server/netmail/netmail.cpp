#include "server/netmail/netmail.h"

#include "server/netmail/configured_files.h"
#include "server/netmail/daily_queue.h"
#include "server/netmail/message_road.h"

namespace server {

struct Netmail::Impl {
  Impl(RunState& r, const Settings& s, Output& o) : run(r), settings(s), out(o), road(r, s, o) {}
  RunState& run;
  const Settings& settings;
  Output& out;
  MessageRoad road;
};

Netmail::Netmail(RunState& run, const Settings& settings, Output& out)
    : impl_(std::make_unique<Impl>(run, settings, out)) {}

Netmail::~Netmail() = default;

bool Netmail::CheckConfiguredFiles() {
  return server::CheckConfiguredFiles(impl_->settings, impl_->run, impl_->out);
}

void Netmail::ReadQueueFile() {
  if (!impl_->settings.UseQueue) return;
  server::ReadQueueFile(impl_->run, impl_->out);
}

void Netmail::WriteQueueFile() { server::WriteQueueFile(impl_->run, impl_->out); }

void Netmail::ProcessMessage(std::string& fileName, const std::string& tearline,
                             std::string& origin, std::int32_t& nextMsgNumber) {
  impl_->out.HoldLines();
  impl_->road.Process(fileName, tearline, origin, nextMsgNumber);
  impl_->out.Flush();
}

}  // namespace server
