#pragma once
// Thumbnails of picture files, read and scaled on threads of the loader's own
// pool so that the window thread never waits for a disk or a decoder, and
// kept once made. Window thread only, but for the pool's work.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

namespace jhc {

class ThumbnailLoader final : public QObject {
  Q_OBJECT
 public:
  explicit ThumbnailLoader(QSize size, QObject* parent = nullptr);
  // Waits for the pictures being read: none reaches a loader that is gone.
  ~ThumbnailLoader() override;

  // The thumbnail of the file when it is made; otherwise a null image, and
  // the file is read once (loaded() tells when), unless it was tried before
  // and is no picture Qt can read.
  QImage thumbnail(const QString& file);
  bool failed(const QString& file) const { return m_failed.contains(file); }
  int readsStarted() const { return m_readsStarted; }

 signals:
  void loaded(const QString& file);

 private:
  void take(const QString& file, const QImage& image);

  QSize m_size;
  QThreadPool m_pool;
  QHash<QString, QImage> m_cache;
  QSet<QString> m_pending;
  QSet<QString> m_failed;
  int m_readsStarted = 0;
};

}  // namespace jhc
