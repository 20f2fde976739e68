#include <turbojpeg.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <mutex>

#include "CPhoto.h"
#include "ExifToolRunner.h"
#include "FileReplace.h"
#include "PhotoFileWrite.h"
#include "PhotoScale.h"
#include "RunTempDir.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

struct CachedImage {
  std::mutex lock;
  const CPhoto* owner = nullptr;
  QImage image;
  // Counts the releases, so that a decode begun before one is not taken.
  uint64_t generation = 0;
};

// At namespace scope, so it is made before and destroyed after every photo, including those the
// function-local photo manager still holds when the program ends.
CachedImage g_cache;

CachedImage& Cache() { return g_cache; }

// The picture of a JPEG or TIFF file as stored, with its format; a null picture otherwise.
QImage LoadJpegOrTiff(const QString& path, QByteArray& format) {
  QImageReader reader(path);
  reader.setAutoTransform(false);
  format = reader.format().toLower();
  if (format == "jpg") format = "jpeg";
  if (format == "tif") format = "tiff";
  if (format != "jpeg" && format != "tiff") return QImage();
  return reader.read();
}

// The encoded picture with every EXIF item of the source file; empty when either cannot be read.
std::string WithExif(const QString& source, const QByteArray& encoded) {
  try {
    auto in = Exiv2::ImageFactory::open(source.toStdString());
    in->readMetadata();
    auto out = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()),
                                         static_cast<long>(encoded.size()));
    out->readMetadata();
    out->setExifData(in->exifData());
    out->writeMetadata();
    Exiv2::BasicIo& io = out->io();
    if (io.open() != 0) return {};
    std::string bytes(static_cast<size_t>(io.size()), '\0');
    const long read = io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size()));
    io.close();
    if (read != static_cast<long>(bytes.size())) return {};
    return bytes;
  } catch (const std::exception&) {
    return {};
  }
}

// Every tag of the source copied onto the target by exiftool; false unless the tool reports the
// target updated. exiftool expands "%d", "%f", "%e" and more in a -TagsFromFile name and knows no
// escape for "%", so the source is named through a link of a plain name: a photo "%f.jpg" is no
// pattern.
bool CopyTagsByTool(const QString& source, const QString& target) {
  QTemporaryDir links(RunTempDirPattern());
  if (!links.isValid()) return false;
  const QString link = links.filePath(QStringLiteral("source.") + QFileInfo(source).suffix().remove(QLatin1Char('%')));
  if (link.contains(QLatin1Char('%')) || !QFile::link(QFileInfo(source).absoluteFilePath(), link)) return false;
  return RunExifToolUpdate({QStringLiteral("-TagsFromFile"), link, QStringLiteral("-all:all")},
                           QFileInfo(target).absoluteFilePath());
}

QTransform Transform(int32_t code) {
  QTransform transform;
  switch (code) {
    case 13:
      return transform.rotate(90);
    case 14:
      return transform.rotate(180);
    case 15:
      return transform.rotate(270);
    case 16:
      return transform.scale(-1, 1);
    case 17:
      return transform.scale(1, -1);
    default:
      return transform;
  }
}

bool TurboOperation(int32_t code, int& op) {
  switch (code) {
    case 13:
      op = TJXOP_ROT90;
      return true;
    case 14:
      op = TJXOP_ROT180;
      return true;
    case 15:
      op = TJXOP_ROT270;
      return true;
    case 16:
      op = TJXOP_HFLIP;
      return true;
    case 17:
      op = TJXOP_VFLIP;
      return true;
    default:
      return false;
  }
}

// The lossless transformation of a JPEG file's picture, markers kept; false when it would lose
// edge blocks or the file is no JPEG.
bool TransformJpeg(const QString& source, const QString& target, int32_t code) {
  int op;
  if (!TurboOperation(code, op)) return false;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray data = in.readAll();
  tjhandle handle = tjInitTransform();
  if (!handle) return false;
  tjtransform transform{};
  transform.op = op;
  transform.options = TJXOPT_PERFECT;
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  int failed = tjTransform(handle, reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<unsigned long>(data.size()), 1, &output, &outputSize, &transform, 0);
  // A warning (a damaged but readable stream) still gives the whole transformed picture.
  bool written = false;
  if ((failed == 0 || tjGetErrorCode(handle) == TJERR_WARNING) && output && outputSize > 0) {
    QFile out(target);
    written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              out.write(reinterpret_cast<const char*>(output), static_cast<qint64>(outputSize)) ==
                  static_cast<qint64>(outputSize) &&
              out.flush();
  }
  tjFree(output);
  tjDestroy(handle);
  return written;
}

bool SetOrientationOne(const QString& path) {
  try {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Image.Orientation"] = uint16_t{1};
    image->setExifData(exif);
    image->writeMetadata();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The source's bytes into the stream a block at a time, so that a stop is heard within a block;
// false once stopped or when reading or writing failed (errno says why).
bool CopyInBlocks(const std::u16string& source, std::FILE* to, const std::function<bool()>& stopped) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> from(std::fopen(std::filesystem::path(source).c_str(), "rb"),
                                                             &std::fclose);
  if (!from) return false;
  constexpr size_t kBlockBytes = size_t{1} << 20;
  std::vector<char> block(kBlockBytes);
  for (;;) {
    if (stopped()) {
      errno = ECANCELED;
      return false;
    }
    const size_t read = std::fread(block.data(), 1, kBlockBytes, from.get());
    if (read > 0 && std::fwrite(block.data(), 1, read, to) != read) return false;
    if (read < kBlockBytes) return std::ferror(from.get()) == 0;
  }
}

}  // namespace

std::u16string MakeScaledPhotoName(const CPhoto& photo, const std::u16string& prefix) {
  if (!photo.GetFileRecord()) return {};
  return prefix + QString::number(photo.GetFileRecord()->GetID()).toStdU16String() + u".jpg";
}

std::u16string MakeRotatedName(const std::u16string& basePath) {
  QFileInfo info(Q(basePath));
  QString suffix = info.suffix();
  QString stem =
      suffix.isEmpty() ? info.fileName() : info.fileName().left(info.fileName().size() - suffix.size() - 1);
  QString name = stem + QStringLiteral(".r") + (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
  QString folder = Q(basePath).left(Q(basePath).size() - info.fileName().size());
  return (folder + name).toStdU16String();
}

QImage CPhoto::GetCachedImage() const {
  const QImage ready = CachedImageIfReady();
  return ready.isNull() ? CacheDecode(*this).Run() : ready;
}

QImage CPhoto::CachedImageIfReady() const {
  CachedImage& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  return cache.owner == this ? cache.image : QImage();
}

void CPhoto::ReleaseCachedImage() {
  CachedImage& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.owner = nullptr;
  cache.image = QImage();
  ++cache.generation;
}

CPhoto::CacheDecode::CacheDecode(const CPhoto& photo) : m_photo(&photo), m_path(photo.m_workingPath) {
  CachedImage& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  m_generation = cache.generation;
}

QImage CPhoto::CacheDecode::Run() {
  QImageReader reader(Q(m_path));
  reader.setAutoTransform(false);
  const QImage image = reader.read();
  CachedImage& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (cache.generation == m_generation) {
    cache.owner = m_photo;
    cache.image = image;
  }
  return image;
}

QImage CPhoto::MakeThumbnail(const std::u16string& path, int32_t height) {
  if (height <= 0) return QImage();
  QImageReader reader(Q(path));
  reader.setAutoTransform(false);
  QSize size = reader.size();
  if (size.width() <= 0 || size.height() <= 0) return QImage();
  float ratio = static_cast<float>(size.height()) / static_cast<float>(size.width());
  int width = std::max(1, static_cast<int>(std::trunc(height / static_cast<double>(ratio))));
  reader.setScaledSize(QSize(width, height));
  return reader.read();
}

QImage CPhoto::GetThumbnail(int32_t height) {
  if (!m_thumbnail.isNull() || height <= 0) return m_thumbnail;
  m_thumbnail = MakeThumbnail(m_workingPath, height);
  return m_thumbnail;
}

bool CPhoto::SaveThumbnail(const QImage& thumbnail, const std::u16string& path) {
  return !thumbnail.isNull() && thumbnail.save(Q(path), "JPEG", 100);
}

bool SaveScaledPhotoCopy(const std::u16string& source, const std::u16string& path, uint32_t size,
                         std::error_code* writeError, const std::atomic<bool>* stop) {
  // The file is written once, whole, and the write's own result tells why it failed.
  const auto written = [writeError](const FileReplaceResult& result) {
    if (writeError) *writeError = result.error;
    return static_cast<bool>(result);
  };
  const auto stopped = [stop] { return stop && stop->load(); };
  if (size == 0) return !stopped() && written(ReplaceFileWithStream(std::filesystem::path(path), [&](std::FILE* to) {
    return CopyInBlocks(source, to, stopped);
  }));
  QByteArray format;
  QImage image = LoadJpegOrTiff(Q(source), format);
  if (image.isNull() || stopped()) return false;
  const int64_t w0 = image.width(), h0 = image.height(), limit = size;
  int64_t w = w0, h = h0;
  if (w0 > h0) {
    if (w0 > limit) {
      w = limit;
      h = limit * h0 / w0;
    }
  } else if (h0 > limit) {
    h = limit;
    w = limit * w0 / h0;
  }
  const QImage scaled = ScalePhotoDown(
      image, QSize(static_cast<int>(std::max<int64_t>(w, 1)), static_cast<int>(std::max<int64_t>(h, 1))));
  QByteArray encoded;
  QBuffer buffer(&encoded);
  if (stopped() || scaled.isNull() || !buffer.open(QIODevice::WriteOnly) ||
      !scaled.save(&buffer, format.constData(), 100))
    return false;
  const std::string bytes = WithExif(Q(source), encoded);
  if (bytes.empty() || stopped()) return false;
  return written(ReplaceFileWithBytes(std::filesystem::path(path), bytes));
}

bool CPhoto::SaveScaledImage(const std::u16string& path, uint32_t size) const {
  return SaveScaledPhotoCopy(m_workingPath, path, size);
}

bool CPhoto::Rotate(int32_t code) { return RotateByEncoder(code) || RotateByKit(code); }

bool CPhoto::RotateByEncoder(int32_t code) {
  ReleaseCachedImage();
  m_thumbnail = QImage();
  auto folder = std::make_shared<QTemporaryDir>(RunTempDirPattern());
  if (!folder->isValid()) return false;
  QString output = Q(MakeRotatedName(
      (folder->path() + QStringLiteral("/") + QFileInfo(Q(m_sourcePath)).fileName()).toStdU16String()));
  if (!TransformJpeg(Q(m_workingPath), output, code) || !SetOrientationOne(output)) return false;
  m_rotationFolder = folder;
  m_workingPath = output.toStdU16String();
  return true;
}

bool CPhoto::RotateByKit(int32_t code) {
  ReleaseCachedImage();
  m_thumbnail = QImage();
  QByteArray format;
  QImage image = LoadJpegOrTiff(Q(m_workingPath), format);
  if (image.isNull()) return false;
  // The re-encoded copy stays beside the photo file.
  const QString output = Q(MakeRotatedName(m_sourcePath));
  if (!image.transformed(Transform(code)).save(output, format.constData(), 100) ||
      !CopyTagsByTool(Q(m_sourcePath), output)) {
    // A half-made copy goes, unless it is the copy the photo shows now.
    if (output != Q(m_workingPath)) QFile::remove(output);
    return false;
  }
  m_workingPath = output.toStdU16String();
  m_rotationFolder.reset();
  return true;
}

void CPhoto::AutoRotate() {
  if (m_orientation == 6) Rotate(13);
  if (m_orientation == 8) Rotate(15);
}

bool CPhoto::DrawPositionOverlay(bool withTime, bool withPosition) {
  ReleaseCachedImage();
  m_thumbnail = QImage();
  QByteArray format;
  QImage picture = LoadJpegOrTiff(Q(m_sourcePath), format);
  if (picture.isNull()) return false;
  QString stamp;
  if (withTime) stamp = Q(GetDateText()) + QStringLiteral("  ") + Q(GetTimeText());
  QString text = withPosition && m_hasPosition
                     ? stamp + QStringLiteral("   ") +
                           QString::asprintf("lat:%f lon:%f", m_latitude, m_longitude) + QStringLiteral(" ")
                     : stamp + QStringLiteral(" ");

  picture = picture.convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(60);
    font.setWeight(QFont::Thin);
    painter.setFont(font);
    QRectF box = painter.boundingRect(QRectF(), Qt::AlignRight | Qt::AlignBottom, text);
    box.moveBottomRight(QPointF(picture.width() - 20, picture.height() - 20));
    QPainterPath path;
    const double radius = box.height() * 0.2;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, QColor(50, 50, 50, 128));
    painter.setPen(QColor(250, 250, 250));
    painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
  }

  // The stamped picture goes into a new file beside the photo, gets every tag of the photo and is
  // renamed over it; the unstamped file is kept once, so a second stamp cannot replace it by a
  // stamped one.
  PhotoFileWrite_C write(Q(m_sourcePath));
  if (!write.IsReady() || !picture.save(write.NewPath(), format.constData(), 100) ||
      !CopyTagsByTool(Q(m_sourcePath), write.NewPath())) {
    return false;
  }
  const QString kept = Q(m_sourcePath) + QStringLiteral("_original");
  if (!QFileInfo::exists(kept)) {
    PhotoFileWrite_C original(Q(m_sourcePath));
    std::error_code error;
    if (!original.IsReady()) return false;
    std::filesystem::rename(original.NewPath().toStdU16String(), kept.toStdU16String(), error);
    if (error) return false;
  }
  return write.Commit();
}
