#pragma once
// The file-size limit makes writes fail where a full disk would, also for
// root, whom permissions do not stop. SIGXFSZ is ignored meanwhile, so a
// write beyond the limit gets EFBIG instead of ending the process. The
// limit is the process's: only for tests whose other threads write nothing.
#include <signal.h>
#include <sys/resource.h>

namespace jhc::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  sighandler_t m_handler = SIG_DFL;
};

}  // namespace jhc::test
