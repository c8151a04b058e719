/*
 * Lets a second start ask the running program, over a local socket, to show its window. Both sides
 * derive the socket's path from the data folder with RaiseSocketPath(), so they meet without any
 * other arrangement. The asking side sends one line and blocks until a full line comes back or its
 * time is up. The listening side works from the event loop and answers each connection once before
 * closing it.
 */
#include "app/running_instance.hpp"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <system_error>

#include "text/md5_hex.hpp"

namespace jhc {
namespace {

// Both messages end in a newline, by which each reader knows the line is complete. They are sent
// as sizeof - 1 bytes, without the closing null: 6 for the knock.
constexpr char kKnock[] = "raise\n";
constexpr char kRaised[] = "raised\n";

QString RuntimeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime) + QStringLiteral("/juhuocang");
  // Without a runtime folder: one of the user's own, by user id.
  return QDir::tempPath() + QStringLiteral("/juhuocang-") + QString::number(getuid());
}

}  // namespace

QString RaiseSocketPath(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
  // When the path cannot be resolved, the folder is hashed as given, so both starts must then
  // spell it alike.
  if (ec) real = dataFolder;
  // A short name whatever the folder's length: socket paths are limited to about 100 bytes.
  const std::string digest = Md5Hex(real.native());
  return RuntimeFolder() + QStringLiteral("/raise-") + QString::fromLatin1(digest.c_str());
}

RaiseAnswer AskRunningProgramToRaise(const std::filesystem::path& dataFolder, std::chrono::milliseconds timeout) {
  // One deadline covers all the steps: of 500 ms, a connection that took 200 leaves 300 for the
  // rest. The remainder stops at 0, because Qt takes -1 as waiting without limit.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto left = [&] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(ms.count(), 0));
  };
  QLocalSocket socket;
  socket.connectToServer(RaiseSocketPath(dataFolder));
  if (!socket.waitForConnected(left())) return RaiseAnswer::NoAnswer;
  socket.write(kKnock, sizeof kKnock - 1);
  if (!socket.waitForBytesWritten(left())) return RaiseAnswer::NoAnswer;
  QByteArray reply;
  // The reply may arrive in pieces, so they are gathered until a newline is seen.
  while (!reply.contains('\n')) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) return RaiseAnswer::NoAnswer;
    reply += socket.readAll();
  }
  return reply == kRaised ? RaiseAnswer::Raised : RaiseAnswer::NoAnswer;
}

RaiseListener::RaiseListener(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &RaiseListener::answer);
}

RaiseListener::~RaiseListener() { m_server->close(); }

bool RaiseListener::listen(const std::filesystem::path& dataFolder) {
  const QString path = RaiseSocketPath(dataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::setPermissions(QFileInfo(path).absolutePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QLocalServer::removeServer(path);
  return m_server->listen(path);
}

QString RaiseListener::errorText() const { return m_server->errorString(); }

void RaiseListener::answer() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Each socket deletes itself once disconnected, whichever side ended the connection.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        // A knock is one short line; anything longer is no knock.
        if (socket->bytesAvailable() > 64) socket->disconnectFromServer();
        // The rest of the line brings another readyRead, and the bytes so far stay in the buffer.
        return;
      }
      const QByteArray line = socket->readLine();
      if (line != kKnock) {
        socket->disconnectFromServer();
        return;
      }
      emit raiseRequested();
      socket->write(kRaised, sizeof kRaised - 1);
      // Closes only after the reply waiting in the socket has been written.
      socket->disconnectFromServer();
    });
  }
}

}  // namespace jhc
