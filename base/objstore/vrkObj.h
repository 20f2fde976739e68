#pragma once

#include <cstdint>
#include <vector>

#include "duGeometry.h"

class vrkObjStore_C;

// Object type codes of the type table.
enum vrkTypeCode_E : uint8_t {
  kVrkTypeD = 1,
  kVrkTagD = 2,
  kVrkFileD = 3,
  kVrkValD = 4,
  kVrkNTag = 5,
  kVrkFTag = 6,
  kVrkVal = 7,
  kVrkCP = 8,
  kVrkPOI = 9,
  kVrkWP = 10,
  kVrkLine = 11,
  kVrkMap = 12,
  kVrkPropInt = 13,
  kVrkPropDouble = 14,
  kVrkPropText = 15,
  kVrkVP = 16,
  kVrkGPSLog = 17,
  kVrkVStyle = 18,
  kVrkVSTag = 19,
};

// One row of an object type table; a row with type code 0 ends the table.
struct vrkTypeRow_S {
  uint8_t typeCode;
  uint8_t kind;
  uint32_t recordSize;
  const char16_t* tableName;
};

// The 19 object types of a map project, ended by a zero row.
extern const vrkTypeRow_S kVrkObjectTypes[20];

// Header of every object record. Records are plain structures owned by their store; texts are
// pointers into the store's string pool, null for a missing text.
struct vrkObj_C {
  uint8_t storeNo;
  uint8_t userFlag;
  uint8_t typeCode;
  uint8_t deleted;
  int32_t id;

  uint8_t GetTypeCode() const { return typeCode; }
  int32_t GetID() const { return id; }
  bool IsDeleted() const { return deleted != 0; }
  uint8_t GetUserFlag() const { return userFlag; }
  bool SetUserFlag(uint8_t flag, bool save) { return SetField(userFlag, flag, save); }

  // The open store registered under the record's store number, or null.
  vrkObjStore_C* GetStore() const;
  // Writes the record's row at once; false without a store or when the write fails.
  bool Save();

  // The setter rule: an equal value writes nothing; otherwise the field takes the value and is
  // saved when asked. True unless a save was asked and failed.
  template <typename T>
  bool SetField(T& field, T value, bool save) {
    if (field == value) return true;
    field = value;
    return save ? Save() : true;
  }
  // The same for a text field: the text is pooled in the record's store first, so equal texts
  // compare equal as pointers. Without a store the field is left alone and the result is false.
  bool SetText(const char16_t*& field, const char16_t* text, bool save);
  // Pair setters: every member is compared first, and one save follows when any differs.
  bool SetPair(int32_t& x, int32_t& y, int32_t newX, int32_t newY, bool save);
  bool SetPair(double& a, double& b, double newA, double newB, bool save);
  // A double kept beside the record by its table (0 without a store); the setter follows the
  // setter rule and is false when the value cannot be kept.
  double GetSide(uint8_t slot) const;
  bool SetSide(uint8_t slot, double value, bool save);

  // Marks the record deleted in its store.
  void Delete();
  // The text property "vrkAnnotate": set, created, or removed for null.
  bool SetAnnotation(const char16_t* text);
  const char16_t* GetAnnotation() const;
};

class utListBase_C;
class utTextBuf_C;
class utWString_C;
struct vrkPOI_C;
struct vrkLine_C;
struct vrkVP_C;
struct vrkVal_C;

// Kind 1: type definition. The header's user flag is its fUserFlag column.
struct vrkType_C : vrkObj_C {
  const char16_t* name;
  const char16_t* icon;
  int32_t parentId;
  int32_t firstValDId;
  int32_t order;
  int32_t styleId;

  // True when this type is the parent, grandparent or a further ancestor of other.
  bool IsAncestorOf(const vrkType_C* other) const;

  uint8_t GetObjectKind() const { return userFlag & 0x7F; }
  uint8_t GetFlagBit() const { return userFlag >> 7; }
  // Deletes the type and its subtree; objects are deleted with deleteObjects, else handed to the
  // nearest surviving ancestor (none for a top type).
  void Delete(bool deleteObjects);
  bool SetName(const char16_t* text);
  bool SetIcon(const char16_t* text);
  bool SetParent(const vrkType_C* parent);
  void MoveAfter(const vrkType_C* sibling);
  const char16_t* GetName() const { return name; }
  const char16_t* GetIcon() const { return icon; }
  vrkType_C* GetParent() const;
  int32_t GetChildTypes(utListBase_C& list) const;
  int32_t GetValueDefs(utListBase_C& list, bool withInherited) const;
  int32_t GetPOIs(utListBase_C& list) const;
  int32_t GetLines(utListBase_C& list) const;
  int32_t GetVPs(utListBase_C& list) const;
  bool IsDescendantOf(const vrkType_C* type) const;
};

// Kind 2: tag definition (TagD) and file record (FileD).
struct vrkTagDef_C;

struct vrkTagDef_C : vrkObj_C {
  const char16_t* name;
  uint8_t objType;
  const char16_t* description;
  const char16_t* userText;

  // Deletes the name-tag links that end at this tag definition, then the definition.
  void Delete();
  bool SetName(const char16_t* text) { return SetText(name, text, true); }
  const char16_t* GetName() const { return name; }
  // The display name and the application text live in text properties of the definition.
  bool SetShowName(const char16_t* text);
  bool SetAppStr(const char16_t* text);
  bool HasShowName() const;
  const char16_t* GetShowName() const;
  const char16_t* GetAppStr() const;
  // Appends the live name-tag links that end at this definition; returns their number.
  int32_t GetNameTags(utListBase_C& list) const;
};
using vrkFile_C = vrkTagDef_C;

// Kind 3: value definition, chained per type definition. The header's user flag is stored.
struct vrkValD_C : vrkObj_C {
  const char16_t* name;
  uint8_t objType;
  int32_t parentId;
  int32_t nextId;
  int32_t prevId;

  bool IsHidden() const { return userFlag == 128; }
  void Delete();
  bool SetName(const char16_t* text);
  bool SetKind(uint8_t kind);
  void MoveAfter(vrkValD_C* other);
  const char16_t* GetName() const { return name; }
  uint8_t GetKind() const { return objType; }
  vrkType_C* GetType() const;
  int32_t GetValues(utListBase_C& list) const;
  vrkVal_C* GetPOIValue(const vrkPOI_C* poi) const;
  vrkVal_C* GetLineValue(const vrkLine_C* line) const;
  vrkVal_C* GetVPValue(const vrkVP_C* vp) const;
  bool IsSameAs(const vrkValD_C* other) const;
};

// Kind 4: link from a start object to an end object (NTag, FTag, VSTag). The store finds links by
// start through an index that follows each row written, so a start changed by hand is saved.
struct vrkTag_C : vrkObj_C {
  uint8_t startType;
  uint8_t endType;
  int32_t startId;
  int32_t endId;

  void Delete();
  // The start (end) takes the object's type code and identifier; null deletes the link.
  bool SetStart(const vrkObj_C* object);
  bool SetEnd(const vrkObj_C* object);
  struct vrkPOI_C* GetStartPOI() const;
  vrkTagDef_C* GetEndTagDef() const;
  vrkObj_C* GetStartObject() const;
};

// Kind 5: value of a user field; start = owner, end = value definition.
struct vrkVal_C : vrkTag_C {
  const char16_t* value;

  bool SetText(const char16_t* text);
  const char16_t* GetText() const { return value; }
  vrkValD_C* GetValueDef() const;
};

// Kind 6: calibration point of a map.
struct vrkCalPoint_C : vrkObj_C {
  const char16_t* name;
  int32_t mapId;
  int32_t x;
  int32_t y;
  double lon;
  double lat;

  bool SetPixel(const duPoint_C& p, bool save) { return SetPair(x, y, p.GetX(), p.GetY(), save); }
  bool SetLonLat(const duCoordinate_C& c, bool save) {
    return SetPair(lon, lat, c.GetLon(), c.GetLat(), save);
  }
};

// Kind 7: point of interest. Pixel x and y are stored in DOUBLE columns.
struct vrkPOI_C : vrkObj_C {
  const char16_t* name;
  int32_t typeId;
  int32_t mapId;
  int32_t x;
  int32_t y;
  double lon;
  double lat;
  double alt;

  bool SetPixel(const duPoint_C& p, bool save) { return SetPair(x, y, p.GetX(), p.GetY(), save); }
  // Longitude, latitude and altitude together.
  bool SetCoordinate(const duCoordinate_C& c, bool save);
  bool SetType(const vrkType_C* type);

  // Texts of map pages (vrkPageTexts.cpp). With allowedFiles only the file records it lists are
  // used. The marker replaces out; the others append to it.
  void WriteJsMarker(utWString_C& out, const char16_t* photoFolder, bool chinaOffset, int32_t linkMode,
                     const utListBase_C* allowedFiles) const;
  void BuildInfoHtml(const char16_t* photoFolder, utWString_C& out, const utListBase_C* allowedFiles) const;
  void BuildValuesHtml(utWString_C& out) const;
  // The value lines and one link per attached file, escaped for a script string.
  void BuildPhotoListHtml(const char16_t* photoFolder, utWString_C& out) const;
  // Appends the script object of one media file for the page kind (0 package, 1 program page,
  // 2 exported page, 3 media hosted by a web service).
  static void WriteJsPhotos(const vrkFile_C* file, utWString_C& out, const char16_t* folder,
                            int32_t pageKind);
};

// Kind 8: waypoint of a line; the display level and leaf segment live in memory only. The narrow
// fields come first, which leaves no gaps in the record. The measures that are mostly 0 are kept
// beside the record, behind their getters and setters.
struct vrkWayPoint_C : vrkObj_C {
  enum Side_E : uint8_t { kSideMBar, kSideRPM, kSideMBarAlti, kSideRPMSpeed, kSideCount };

  int32_t lineId;
  int32_t nextId;
  int32_t gpsLogId;
  int32_t mapId;
  int32_t x;
  int32_t y;
  int32_t order;
  uint8_t displayLevel;
  double lon;
  double lat;
  double alt;
  double temperature;
  double bpm;
  void* segment;

  bool SetPixel(const duPoint_C& p, bool save) { return SetPair(x, y, p.GetX(), p.GetY(), save); }
  bool SetCoordinate(const duCoordinate_C& c, bool save);
  double GetMBar() const { return GetSide(kSideMBar); }
  double GetRPM() const { return GetSide(kSideRPM); }
  double GetMBarAlti() const { return GetSide(kSideMBarAlti); }
  double GetRPMSpeed() const { return GetSide(kSideRPMSpeed); }
  bool SetMBar(double value, bool save) { return SetSide(kSideMBar, value, save); }
  bool SetRPM(double value, bool save) { return SetSide(kSideRPM, value, save); }
  bool SetMBarAlti(double value, bool save) { return SetSide(kSideMBarAlti, value, save); }
  bool SetRPMSpeed(double value, bool save) { return SetSide(kSideRPMSpeed, value, save); }
};

// Kind 9: line or group of lines; the layout lives in memory only.
struct vrkLine_C : vrkObj_C {
  const char16_t* name;
  uint8_t isGroup;
  int32_t typeId;
  int32_t parentId;
  int32_t vpId;
  int32_t firstVpId;
  int32_t lastVpId;
  int32_t firstWpId;
  int32_t lastWpId;
  int32_t mapId;
  void* layoutRoot;
  uint32_t layoutFlags;

  // Texts of map pages (vrkPageTexts.cpp); chinaOffset shifts every written position.
  // Encoded points and levels of the waypoints shown at some level and of the two ends; false,
  // with the buffers untouched, without a buffer or without both ends.
  bool WritePathPoints(utTextBuf_C* points, utTextBuf_C* levels, bool chinaOffset) const;
  // "[[lat,lon],...]" of the same waypoints; false with "[]" and count 0 without both ends.
  bool WriteJsPointArray(int32_t& count, utWString_C& out, bool chinaOffset) const;
  // Appends 100 pairs spread over the line by time (or by count without times); false when the
  // layout counts fewer than 2 points.
  bool WriteSampledPoints(utTextBuf_C& buffer, bool chinaOffset);
  // Replaces out with the line object, its path encoded or as an array of points. pieceStarts as
  // for vrkPageText::MakeJsLine.
  void WriteJsLine(utWString_C& out, bool chinaOffset, bool encodedPath, const std::vector<bool>& pieceStarts = {});
};

// Kind 16: map folder or raster map; corners as longitude, latitude pairs in the order
// left-bottom, left-top, right-top, right-bottom.
struct vrkMap_C : vrkObj_C {
  const char16_t* name;
  const char16_t* file;
  int32_t parentId;
  uint8_t calibrated;
  uint8_t global;
  int32_t order;
  uint8_t level;
  uint16_t gridSize;
  int32_t width;
  int32_t height;
  double corners[8];
};

// Kinds 17, 18, 19: integer, double and text property of an owner object.
struct vrkProp_C : vrkObj_C {
  const char16_t* name;
  uint8_t ownerType;
  int32_t ownerId;
  int32_t propFlag;
  int32_t intValue;
  double doubleValue;
  const char16_t* textValue;
};

// Kind 20: named point of a line's VP chain.
struct vrkVP_C : vrkObj_C {
  const char16_t* name;
  int32_t typeId;
  int32_t lineId;
  int32_t poiId;
  int32_t wpId;
  int32_t nextVpId;
  int32_t order;
};

// Kind 21: logger sample of a waypoint; the time is a 64-bit file time, high word first.
struct vrkGPSLog_C : vrkObj_C {
  uint32_t timeHigh;
  uint32_t timeLow;
  double speed;
  double accelX;
  double accelY;
  double accelZ;
};

// Kind 22: visual style.
struct vrkVStyle_C : vrkObj_C {
  const char16_t* name;
  uint8_t defineType;
  uint16_t styleType;
  int32_t pattern;
  int32_t width;
  int32_t height;
  uint32_t fillColor;
  uint32_t backColor;
  uint32_t outlineColor;
  int32_t fontSize;
  const char16_t* fontName;
  const char16_t* patternName;
  const char16_t* iconName;
};

// A tag definition with the given name and, when given, its display name and application text;
// null when the store is not open or makes no definition.
vrkTagDef_C* CreateTagDef(vrkObjStore_C* store, const char16_t* name, const char16_t* showName,
                          const char16_t* appStr);
// A name-tag link from object to tagDef; null when either is missing.
vrkTag_C* CreateNameTag(vrkObjStore_C* store, const vrkObj_C* object, const vrkTagDef_C* tagDef);

// One byte per type code 1 to 19; a non-zero byte selects the type for an object query.
struct vrkTypeFilter_S {
  uint8_t types[19];

  void Fill(uint8_t value);
  void Add(uint8_t typeCode);
};
