#pragma once
// The service check: asks every endpoint of the start-up configuration once,
// the way a run asks it, and says per endpoint whether it answers as the run
// needs. Blocking: a front end runs it off its window thread.
#include <chrono>
#include <string>
#include <vector>

#include "settings/startup_config.hpp"

namespace jhc {

struct ServiceCheckOptions {
  // A known item's id: with it, each answer is checked for the markers the
  // run reads; without it, only that an answer comes.
  std::string itemId;
  std::chrono::milliseconds timeout{10000};  // per request
};

// One line of the check (texts GBK).
struct ServiceCheckLine {
  std::string service;  // the service's name, or "凭据文件"
  std::string address;  // the configured host or base, or the credentials file
  std::string result;  // "可用", "连接失败", "超时", "证书不受信任", "HTTP 404", "应答不是预期内容：…", …
  bool needed = true;   // a run asks it
  bool passed = false;  // it answers as far as the check could tell
};

struct ServiceCheckReport {
  std::vector<ServiceCheckLine> lines;  // the endpoints in table order, then the credentials
  // Every service a run needs answers: the check passes.
  bool neededServicesAnswer() const;
};

// "服务名  地址  结果".
std::string ServiceCheckLineText(const ServiceCheckLine& line);

// Uses the process's web settings (CA file, proxy, read limits) as the
// session set them.
ServiceCheckReport CheckServices(const StartupConfig& config, const ServiceCheckOptions& options);

}  // namespace jhc
