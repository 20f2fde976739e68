/*
 * Carries reads between the run's cache and the text property of a file record. Store stamps the
 * file as it is now, takes the cache's read for that stamp and writes it with ToText; Recall goes
 * the other way through FromText and Keep. Recall does not compare the stamp with the file on
 * disk: that falls to a later Find made with a fresh stamp. Both directions use the record's
 * description as path and cache key, so they meet on the same entry.
 */
#include "ExifReadRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "vrkObjOps.h"

namespace ExifReadRecord {

namespace {

// Numbers past 2^53 (file times) as decimal text: a JSON number would round them.
QString Big(uint64_t value) { return QString::number(value); }

// A missing key or a JSON number gives none as well: toString returns an empty text for anything
// but a string, and that does not parse.
std::optional<uint64_t> BigOf(const QJsonValue& value) {
  bool ok = false;
  const qulonglong number = value.toString().toULongLong(&ok);
  return ok ? std::optional<uint64_t>(number) : std::nullopt;
}

QJsonObject FieldsToJson(const ExifInfo_S& info) {
  QJsonObject fields;
  if (info.time) fields["time"] = Big(*info.time);
  if (info.hasGPS) {
    fields["latitude"] = info.latitude;
    fields["longitude"] = info.longitude;
  }
  fields["orientation"] = info.orientation;
  fields["make"] = QString::fromStdU16String(info.make);
  fields["model"] = QString::fromStdU16String(info.model);
  fields["flash"] = info.flashFired;
  fields["focalLength"] = info.focalLength;
  fields["exposureCode"] = info.exposureCode;
  fields["fNumber"] = info.fNumber;
  fields["iso"] = info.isoSpeed;
  fields["exposureCompensation"] = info.exposureCompensation;
  return fields;
}

std::optional<ExifInfo_S> FieldsFromJson(const QJsonObject& fields) {
  ExifInfo_S info;
  if (fields.contains("time")) {
    info.time = BigOf(fields["time"]);
    // A time that is present but unreadable rejects the whole record, whereas a missing one just
    // means no shot time.
    if (!info.time) return std::nullopt;
  }
  // hasGPS has no key of its own: FieldsToJson writes the coordinates only when it is set, so
  // finding both as numbers restores it.
  info.hasGPS = fields["latitude"].isDouble() && fields["longitude"].isDouble();
  if (info.hasGPS) {
    info.latitude = fields["latitude"].toDouble();
    info.longitude = fields["longitude"].toDouble();
  }
  // From here on a missing field or one of another type falls back to a default instead of failing
  // the read; for orientation that is 1, as in a new ExifInfo_S.
  info.orientation = fields["orientation"].toInt(1);
  info.make = fields["make"].toString().toStdU16String();
  info.model = fields["model"].toString().toStdU16String();
  info.flashFired = fields["flash"].toBool();
  info.focalLength = fields["focalLength"].toDouble();
  info.exposureCode = fields["exposureCode"].toInt();
  info.fNumber = fields["fNumber"].toDouble();
  info.isoSpeed = fields["iso"].toInt();
  info.exposureCompensation = fields["exposureCompensation"].toDouble();
  return info;
}

std::u16string PathOf(const vrkFile_C* record) {
  return record && record->description ? std::u16string(record->description) : std::u16string();
}

}  // namespace

std::u16string ToText(const Stored_S& stored) {
  QJsonObject json;
  json["device"] = Big(stored.stamp.device);
  json["inode"] = Big(stored.stamp.inode);
  json["size"] = Big(stored.stamp.size);
  json["modified"] = QString::number(stored.stamp.modified);
  json["changed"] = QString::number(stored.stamp.changed);
  // Null records that the tool could not read the file. It differs from a missing key, which
  // FromText rejects as a damaged text.
  json["fields"] = stored.read ? QJsonValue(FieldsToJson(*stored.read)) : QJsonValue(QJsonValue::Null);
  return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)).toStdU16String();
}

std::optional<Stored_S> FromText(const std::u16string& text) {
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromStdU16String(text).toUtf8());
  // Text that does not parse gives an empty object, so the lookups below are harmless and the
  // isObject test turns it away.
  const QJsonObject json = document.object();
  const std::optional<uint64_t> device = BigOf(json["device"]);
  const std::optional<uint64_t> inode = BigOf(json["inode"]);
  const std::optional<uint64_t> size = BigOf(json["size"]);
  bool modifiedOk = false;
  bool changedOk = false;
  const qlonglong modified = json["modified"].toString().toLongLong(&modifiedOk);
  const qlonglong changed = json["changed"].toString().toLongLong(&changedOk);
  if (!document.isObject() || !device || !inode || !size || !modifiedOk || !changedOk || !json.contains("fields"))
    return std::nullopt;
  Stored_S stored{{*device, *inode, *size, modified, changed}, std::nullopt};
  if (json["fields"].isNull()) return stored;
  if (!json["fields"].isObject()) return std::nullopt;
  std::optional<ExifInfo_S> fields = FieldsFromJson(json["fields"].toObject());
  if (!fields) return std::nullopt;
  stored.read = std::move(*fields);
  return stored;
}

bool Store(vrkFile_C* record) {
  const std::u16string path = PathOf(record);
  const std::optional<ExifReadCache::Stamp_S> stamp = ExifReadCache::StampOf(path);
  if (!stamp) return false;
  // The outer optional is empty when the cache has nothing for this stamp, the inner one when the
  // tool failed on the file. Only the first stops here; a failed read is stored too, so that it is
  // not tried again.
  std::optional<ExifReadCache::Read> read = ExifReadCache::Instance().Find(path, *stamp);
  if (!read) return false;
  return vrkObj::SetExifRead(record, ToText({*stamp, std::move(*read)}).c_str());
}

void Recall(const vrkFile_C* record) {
  const char16_t* text = vrkObj::GetExifRead(record);
  if (!text) return;
  // A text that does not decode leaves the cache as it was; one that does replaces the entry its
  // path may already have.
  if (std::optional<Stored_S> stored = FromText(text))
    ExifReadCache::Instance().Keep(PathOf(record), stored->stamp, std::move(stored->read));
}

}  // namespace ExifReadRecord
