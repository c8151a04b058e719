#include "app/thumbnail_loader.hpp"

#include <QImageReader>
#include <QMetaObject>

namespace jhc {

ThumbnailLoader::ThumbnailLoader(QSize size, QObject* parent) : QObject(parent), m_size(size) {
  m_pool.setMaxThreadCount(2);
}

ThumbnailLoader::~ThumbnailLoader() {
  m_pool.clear();
  m_pool.waitForDone();
}

QImage ThumbnailLoader::thumbnail(const QString& file) {
  if (const auto it = m_cache.constFind(file); it != m_cache.constEnd()) return *it;
  if (file.isEmpty() || m_pending.contains(file) || m_failed.contains(file)) return {};
  m_pending.insert(file);
  ++m_readsStarted;
  const QSize size = m_size;
  m_pool.start([this, file, size] {
    // .tbi files are JPEG, PNG or GIF under another name: the reader looks at the bytes.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull()) image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Delivered on the window thread; the destructor waits for this job.
    QMetaObject::invokeMethod(
        this, [this, file, image] { take(file, image); }, Qt::QueuedConnection);
  });
  return {};
}

void ThumbnailLoader::take(const QString& file, const QImage& image) {
  m_pending.remove(file);
  if (image.isNull())
    m_failed.insert(file);
  else
    m_cache.insert(file, image);
  emit loaded(file);
}

}  // namespace jhc
