// A refused second start knocking on the running program's socket: the
// program on that data folder, under any of the folder's names, brings its
// window forward and says so; nobody listening, a listener of another
// folder, one that never answers, or a knock that is no knock gets nothing.
#include "app/running_instance.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <future>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using std::chrono::milliseconds;

// Asks from another thread, as a second process would, while this thread
// answers.
RaiseAnswer Ask(const std::filesystem::path& folder, milliseconds timeout = milliseconds(5000)) {
  std::future<RaiseAnswer> answer =
      std::async(std::launch::async, [folder, timeout] { return AskRunningProgramToRaise(folder, timeout); });
  while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return answer.get();
}

}  // namespace

class RunningInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_dir = std::make_unique<test::TempDir>();
    std::filesystem::create_directories(m_dir->path() / "run");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((m_dir->path() / "run").string()));
  }
  void cleanup() { m_dir.reset(); }

  void theProgramOnTheFolderComesForwardUnderAnyOfItsNames() {
    const std::filesystem::path data = m_dir->path() / "data";
    std::filesystem::create_directories(data / "options");
    std::filesystem::create_directory_symlink(data, m_dir->path() / "link");
    RaiseListener listener;
    QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
    QVERIFY2(listener.listen(data), qPrintable(listener.errorText()));
    QVERIFY(RaiseSocketPath(data).startsWith(QString::fromStdString((m_dir->path() / "run" / "juhuocang").string())));

    struct Case {
      const char* what;
      std::filesystem::path folder;
      RaiseAnswer answer;
    };
    const Case cases[] = {
        {"the folder", data, RaiseAnswer::Raised},
        {"through a link", m_dir->path() / "link", RaiseAnswer::Raised},
        {"with dots and a slash", data / "options" / ".." / ".", RaiseAnswer::Raised},
        {"another folder", m_dir->path() / "other", RaiseAnswer::NoAnswer},
    };
    int expected = 0;
    for (const Case& c : cases) {
      QCOMPARE(Ask(c.folder), c.answer);
      if (c.answer == RaiseAnswer::Raised) ++expected;
      QCOMPARE(raised.count(), expected);
    }
  }

  void aKnockGetsNothingWhereNoProgramAnswers() {
    const std::filesystem::path data = m_dir->path() / "data";
    std::filesystem::create_directories(data);
    // Nobody listens.
    QCOMPARE(Ask(data), RaiseAnswer::NoAnswer);

    // A listener that takes the connection and never answers: the knock
    // gives up at its time-out.
    QLocalServer mute;
    QDir().mkpath(QFileInfo(RaiseSocketPath(data)).absolutePath());
    QVERIFY(mute.listen(RaiseSocketPath(data)));
    QCOMPARE(Ask(data, milliseconds(200)), RaiseAnswer::NoAnswer);
    mute.close();

    // A socket file a program left when it was killed is taken over.
    QFile stale(RaiseSocketPath(data));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    RaiseListener listener;
    QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
    QVERIFY2(listener.listen(data), qPrintable(listener.errorText()));

    // A line that is no knock raises nothing and is hung up on.
    std::future<QByteArray> reply = std::async(std::launch::async, [&data] {
      QLocalSocket socket;
      socket.connectToServer(RaiseSocketPath(data));
      if (!socket.waitForConnected(5000)) return QByteArray("not connected");
      socket.write("show me\n");
      socket.waitForBytesWritten(5000);
      QByteArray got;
      while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000)) got += socket.readAll();
      return got + socket.readAll();
    });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCOMPARE(reply.get(), QByteArray());
    QCOMPARE(raised.count(), 0);
    QCOMPARE(Ask(data), RaiseAnswer::Raised);
    QCOMPARE(raised.count(), 1);
  }

 private:
  std::unique_ptr<test::TempDir> m_dir;
};

}  // namespace jhc

QTEST_MAIN(jhc::RunningInstanceTest)
#include "running_instance_test.moc"
