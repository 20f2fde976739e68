#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct vrkLine_C;
struct vrkObj_C;
struct vrkPOI_C;
struct vrkType_C;
struct vrkVal_C;

// Where an information page finds its files: the program folder (style sheet "web/css/POI_Info.css",
// pictures under "web/images/Res/"), the icon file of an icon name and the full path of an
// attached file name (each empty when unknown).
struct InfoPageFiles_S {
  QString programFolder;  // ends with '/'
  std::function<QString(const QString& iconName)> iconPath;
  std::function<QString(const QString& fileName)> attachment;

  static InfoPageFiles_S FromWorkspace();
  QString ResFile(const QString& name) const;
};

// The information page of a placemark (CPoiInfoStylize) or a track (CRouteInfoStylize): name,
// position or length, type, every user field with a value, a track's stops and the notes, as an
// HTML text written from the object store each time. Every text of the project is escaped; links
// are file or web addresses for the reader's eye.
class CObjInfoStylize {
 public:
  explicit CObjInfoStylize(vrkObj_C* object, InfoPageFiles_S files);
  virtual ~CObjInfoStylize() = default;

  // The whole page; any previous text of html is replaced.
  void Stylize(QString& html);

  // Pure helpers of the rows, in the page's own escaping.
  static QString Escape(const QString& text);
  static QString WriteLines(const QString& text, bool noLeadingBreak);
  static QString WriteLink(const QString& text);
  static bool IsAudioFileName(const QString& name);

 protected:
  virtual QString GetTitle() const = 0;
  virtual void WriteBody(QString& html) = 0;
  virtual void WriteRows(QString& html) = 0;
  virtual void WriteTypeRow(const vrkType_C* type, QString& html) = 0;

  void WriteHead(QString& html) const;
  void WriteTail(QString& html) const;
  void WriteBodyFrame(QString& html, const QString& headerClass, const QString& name);
  void WriteTypeRowWith(const vrkType_C* type, const QString& fallbackIcon, QString& html) const;
  // Field rows from the root type down to the type.
  void WriteInheritedFields(const vrkType_C* type, QString& html);
  void WriteOwnFields(const vrkType_C* type, QString& html);
  vrkVal_C* GetObjValue(const void* def) const;
  void WriteValueRow(vrkVal_C* value, QString& html);
  QString FileLink(const QString& path) const;
  QString ImageTag(const QString& path, const QString& alt) const;

  vrkObj_C* m_pObj;
  InfoPageFiles_S m_files;
  QString m_strNotes;
};

class CPoiInfoStylize : public CObjInfoStylize {
 public:
  CPoiInfoStylize(vrkPOI_C* poi, InfoPageFiles_S files = InfoPageFiles_S::FromWorkspace());

  // "LatLongUnit": 0 degrees, minutes and seconds; otherwise decimal degrees.
  int32_t m_nUnitSetting = 1;

 protected:
  QString GetTitle() const override { return QStringLiteral("POI Info"); }
  void WriteBody(QString& html) override;
  void WriteRows(QString& html) override;
  void WriteTypeRow(const vrkType_C* type, QString& html) override;
};

class CRouteInfoStylize : public CObjInfoStylize {
 public:
  CRouteInfoStylize(vrkLine_C* line, InfoPageFiles_S files = InfoPageFiles_S::FromWorkspace());

  // "DistanceUnit": 0 km, 1 mi, 2 nm.
  int32_t m_nUnitSetting = 0;

 protected:
  QString GetTitle() const override { return QStringLiteral("Route Info"); }
  void WriteBody(QString& html) override;
  void WriteRows(QString& html) override;
  void WriteTypeRow(const vrkType_C* type, QString& html) override;
};
