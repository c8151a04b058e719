#pragma once
// A refused second start brings the running program's window forward: the
// program holding a data folder listens on a local socket named after the
// folder's real path, and a start refused on that folder knocks on it
// before it ends. Only the user's own programs can connect.
#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>

class QLocalServer;

namespace jhc {

// The socket's path: in the user's runtime folder ($XDG_RUNTIME_DIR/juhuocang,
// else a folder of the user's own in the temporary folder), named after the
// data folder's real path, so every name of one folder gives one socket.
QString RaiseSocketPath(const std::filesystem::path& dataFolder);

enum class RaiseAnswer {
  Raised,    // the running program said its window is in front
  NoAnswer,  // nobody listens, or no answer came in time
};

// Asks the program holding dataFolder to bring its window forward; waits
// for its answer at most timeout. Blocks the calling thread.
RaiseAnswer AskRunningProgramToRaise(const std::filesystem::path& dataFolder, std::chrono::milliseconds timeout);

// The running program's side. Window thread.
class RaiseListener final : public QObject {
  Q_OBJECT
 public:
  explicit RaiseListener(QObject* parent = nullptr);
  ~RaiseListener() override;

  // Listens for the folder held by this program. A socket left by a program
  // that ended without closing it is replaced: the folder's lock says no
  // other holder lives. False when the socket cannot be made.
  bool listen(const std::filesystem::path& dataFolder);
  QString errorText() const;

 signals:
  // A refused start asked; the answer goes back once the handlers have run.
  void raiseRequested();

 private:
  void answer();
  QLocalServer* m_server;
};

}  // namespace jhc
