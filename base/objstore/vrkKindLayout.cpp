#include "vrkKindLayout.h"

#include "vrkObj.h"

namespace {

using F = vrkFieldType_E;

// Offset of a field of record R, measured on a value-initialised record.
template <typename R, typename T>
uint32_t Off(T R::*member) {
  static const R probe{};
  return static_cast<uint32_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                               reinterpret_cast<const char*>(&probe));
}

template <typename R>
uint32_t HeaderFlag() {
  return Off<R, uint8_t>(&vrkObj_C::userFlag);
}

template <typename R>
uint32_t Corner(int i) {
  static const R probe{};
  return static_cast<uint32_t>(reinterpret_cast<const char*>(&probe.corners[i]) -
                               reinterpret_cast<const char*>(&probe));
}

struct Layouts {
  vrkColumn_S type[7] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkType_C::name)},
      {"fIcon", "VARCHAR(256)", F::kText, Off(&vrkType_C::icon)},
      {"fParentID", "INT", F::kI32, Off(&vrkType_C::parentId)},
      {"fValID", "INT", F::kI32, Off(&vrkType_C::firstValDId)},
      {"fOrder", "INT", F::kI32, Off(&vrkType_C::order)},
      {"fUserFlag", "INT", F::kU8, HeaderFlag<vrkType_C>()},
      {"fVStyleID", "INT", F::kI32, Off(&vrkType_C::styleId)},
  };
  vrkColumn_S tagDef[4] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkTagDef_C::name)},
      {"fObjType", "INT", F::kU8, Off(&vrkTagDef_C::objType)},
      {"fDescription", "VARCHAR(256)", F::kText, Off(&vrkTagDef_C::description)},
      {"fUserText", "TEXT", F::kText, Off(&vrkTagDef_C::userText)},
  };
  vrkColumn_S valD[6] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkValD_C::name)},
      {"fParentID", "INT", F::kI32, Off(&vrkValD_C::parentId)},
      {"fObjType", "INT", F::kU8, Off(&vrkValD_C::objType)},
      {"fNextID", "INT", F::kI32, Off(&vrkValD_C::nextId)},
      {"fPrevID", "INT", F::kI32, Off(&vrkValD_C::prevId)},
      {"fUserFlag", "INT", F::kU8, HeaderFlag<vrkValD_C>()},
  };
  vrkColumn_S link[4] = {
      {"fStartType", "INT", F::kU8, Off(&vrkTag_C::startType)},
      {"fStartID", "INT", F::kI32, Off(&vrkTag_C::startId)},
      {"fEndType", "INT", F::kU8, Off(&vrkTag_C::endType)},
      {"fEndID", "INT", F::kI32, Off(&vrkTag_C::endId)},
  };
  vrkColumn_S val[5] = {
      link[0], link[1], link[2], link[3], {"fValue", "TEXT", F::kText, Off(&vrkVal_C::value)},
  };
  vrkColumn_S calPoint[6] = {
      {"fParentID", "INT", F::kI32, Off(&vrkCalPoint_C::mapId)},
      {"fPosX", "INT", F::kI32, Off(&vrkCalPoint_C::x)},
      {"fPosY", "INT", F::kI32, Off(&vrkCalPoint_C::y)},
      {"fLongitude", "DOUBLE", F::kDouble, Off(&vrkCalPoint_C::lon)},
      {"fLatitude", "DOUBLE", F::kDouble, Off(&vrkCalPoint_C::lat)},
      {"fName", "TEXT", F::kText, Off(&vrkCalPoint_C::name)},
  };
  vrkColumn_S poi[8] = {
      {"fName", "VARCHAR(128)", F::kText, Off(&vrkPOI_C::name)},
      {"fTypeID", "INT", F::kI32, Off(&vrkPOI_C::typeId)},
      {"fMapID", "INT", F::kI32, Off(&vrkPOI_C::mapId)},
      {"fLongitude", "DOUBLE", F::kPixel, Off(&vrkPOI_C::x)},
      {"fLatitude", "DOUBLE", F::kPixel, Off(&vrkPOI_C::y)},
      {"fRealLong", "DOUBLE", F::kDouble, Off(&vrkPOI_C::lon)},
      {"fRealLati", "DOUBLE", F::kDouble, Off(&vrkPOI_C::lat)},
      {"fAltitude", "DOUBLE", F::kDouble, Off(&vrkPOI_C::alt)},
  };
  vrkColumn_S wayPoint[16] = {
      {"fParentID", "INT", F::kI32, Off(&vrkWayPoint_C::lineId)},
      {"fNextID", "INT", F::kI32, Off(&vrkWayPoint_C::nextId)},
      {"fGPSLogID", "INT", F::kI32, Off(&vrkWayPoint_C::gpsLogId)},
      {"fMapID", "INT", F::kI32, Off(&vrkWayPoint_C::mapId)},
      {"fPosX", "INT", F::kI32, Off(&vrkWayPoint_C::x)},
      {"fPosY", "INT", F::kI32, Off(&vrkWayPoint_C::y)},
      {"fLongitude", "DOUBLE", F::kDouble, Off(&vrkWayPoint_C::lon)},
      {"fLatitude", "DOUBLE", F::kDouble, Off(&vrkWayPoint_C::lat)},
      {"fAltitude", "DOUBLE", F::kDouble, Off(&vrkWayPoint_C::alt)},
      {"fOrder", "INT", F::kI32, Off(&vrkWayPoint_C::order)},
      {"fTemperature", "DOUBLE", F::kDouble, Off(&vrkWayPoint_C::temperature)},
      {"fMBar", "DOUBLE", F::kSide, vrkWayPoint_C::kSideMBar},
      {"fBPM", "DOUBLE", F::kDouble, Off(&vrkWayPoint_C::bpm)},
      {"fRPM", "DOUBLE", F::kSide, vrkWayPoint_C::kSideRPM},
      {"fMBarAlti", "DOUBLE", F::kSide, vrkWayPoint_C::kSideMBarAlti},
      {"fRPMSpeed", "DOUBLE", F::kSide, vrkWayPoint_C::kSideRPMSpeed},
  };
  vrkColumn_S line[10] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkLine_C::name)},
      {"fTypeID", "INT", F::kI32, Off(&vrkLine_C::typeId)},
      {"fIsGroup", "INT", F::kU8, Off(&vrkLine_C::isGroup)},
      {"fParentID", "INT", F::kI32, Off(&vrkLine_C::parentId)},
      {"fVPID", "INT", F::kI32, Off(&vrkLine_C::vpId)},
      {"fStartID", "INT", F::kI32, Off(&vrkLine_C::firstVpId)},
      {"fEndID", "INT", F::kI32, Off(&vrkLine_C::lastVpId)},
      {"f1stWPID", "INT", F::kI32, Off(&vrkLine_C::firstWpId)},
      {"fLstWPID", "INT", F::kI32, Off(&vrkLine_C::lastWpId)},
      {"fMapID", "INT", F::kI32, Off(&vrkLine_C::mapId)},
  };
  vrkColumn_S map[18] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkMap_C::name)},
      {"fFile", "VARCHAR(256)", F::kText, Off(&vrkMap_C::file)},
      {"fParentID", "INT", F::kI32, Off(&vrkMap_C::parentId)},
      {"fBeCal", "INT", F::kU8, Off(&vrkMap_C::calibrated)},
      {"fOrder", "INT", F::kI32, Off(&vrkMap_C::order)},
      {"fMapLevel", "INT", F::kU8, Off(&vrkMap_C::level)},
      {"fMapGSize", "INT", F::kU16, Off(&vrkMap_C::gridSize)},
      {"fMapWidth", "INT", F::kI32, Off(&vrkMap_C::width)},
      {"fMapHeight", "INT", F::kI32, Off(&vrkMap_C::height)},
      {"fMapGlobal", "INT", F::kU8, Off(&vrkMap_C::global)},
      {"fMapLBLong", "DOUBLE", F::kDouble, Corner<vrkMap_C>(0)},
      {"fMapLBLati", "DOUBLE", F::kDouble, Corner<vrkMap_C>(1)},
      {"fMapLULong", "DOUBLE", F::kDouble, Corner<vrkMap_C>(2)},
      {"fMapLULati", "DOUBLE", F::kDouble, Corner<vrkMap_C>(3)},
      {"fMapRULong", "DOUBLE", F::kDouble, Corner<vrkMap_C>(4)},
      {"fMapRULati", "DOUBLE", F::kDouble, Corner<vrkMap_C>(5)},
      {"fMapRBLong", "DOUBLE", F::kDouble, Corner<vrkMap_C>(6)},
      {"fMapRBLati", "DOUBLE", F::kDouble, Corner<vrkMap_C>(7)},
  };
  vrkColumn_S propInt[5] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkProp_C::name)},
      {"fObjType", "INT", F::kU8, Off(&vrkProp_C::ownerType)},
      {"fObjID", "INT", F::kI32, Off(&vrkProp_C::ownerId)},
      {"fUserFlag", "INT", F::kI32, Off(&vrkProp_C::propFlag)},
      {"fValue", "INT", F::kI32, Off(&vrkProp_C::intValue)},
  };
  vrkColumn_S propDouble[5] = {propInt[0],
                               propInt[1],
                               propInt[2],
                               propInt[3],
                               {"fValue", "DOUBLE", F::kDouble, Off(&vrkProp_C::doubleValue)}};
  vrkColumn_S propText[5] = {propInt[0],
                             propInt[1],
                             propInt[2],
                             propInt[3],
                             {"fValue", "TEXT", F::kText, Off(&vrkProp_C::textValue)}};
  vrkColumn_S vp[7] = {
      {"fName", "VARCHAR(128)", F::kText, Off(&vrkVP_C::name)},
      {"fTypeID", "INT", F::kI32, Off(&vrkVP_C::typeId)},
      {"fParentID", "INT", F::kI32, Off(&vrkVP_C::lineId)},
      {"fPOIID", "INT", F::kI32, Off(&vrkVP_C::poiId)},
      {"fWPID", "INT", F::kI32, Off(&vrkVP_C::wpId)},
      {"fVPID", "INT", F::kI32, Off(&vrkVP_C::nextVpId)},
      {"fOrder", "INT", F::kI32, Off(&vrkVP_C::order)},
  };
  vrkColumn_S gpsLog[6] = {
      {"fGPSTime1", "INT", F::kI32, Off(&vrkGPSLog_C::timeHigh)},
      {"fGPSTime2", "INT", F::kI32, Off(&vrkGPSLog_C::timeLow)},
      {"fGPSSpeed", "DOUBLE", F::kDouble, Off(&vrkGPSLog_C::speed)},
      {"fGSensorX", "DOUBLE", F::kDouble, Off(&vrkGPSLog_C::accelX)},
      {"fGSensorY", "DOUBLE", F::kDouble, Off(&vrkGPSLog_C::accelY)},
      {"fGSensorZ", "DOUBLE", F::kDouble, Off(&vrkGPSLog_C::accelZ)},
  };
  vrkColumn_S style[13] = {
      {"fName", "VARCHAR(256)", F::kText, Off(&vrkVStyle_C::name)},
      {"fVSDefineType", "INT", F::kU8, Off(&vrkVStyle_C::defineType)},
      {"fVSStyleType", "INT", F::kU16, Off(&vrkVStyle_C::styleType)},
      {"fVSPattern", "INT", F::kI32, Off(&vrkVStyle_C::pattern)},
      {"fVSWidth", "INT", F::kI32, Off(&vrkVStyle_C::width)},
      {"fVSHeight", "INT", F::kI32, Off(&vrkVStyle_C::height)},
      {"fVSFColor", "INT", F::kI32, Off(&vrkVStyle_C::fillColor)},
      {"fVSBColor", "INT", F::kI32, Off(&vrkVStyle_C::backColor)},
      {"fVSOColor", "INT", F::kI32, Off(&vrkVStyle_C::outlineColor)},
      {"fVSFontSize", "INT", F::kI32, Off(&vrkVStyle_C::fontSize)},
      {"fVSFontName", "VARCHAR(128)", F::kText, Off(&vrkVStyle_C::fontName)},
      {"fVSPatternName", "VARCHAR(128)", F::kText, Off(&vrkVStyle_C::patternName)},
      {"fVSIconName", "VARCHAR(128)", F::kText, Off(&vrkVStyle_C::iconName)},
  };

  vrkKindLayout_S kinds[23] = {};

  Layouts() {
    kinds[1] = {type, 7, 0};
    kinds[2] = {tagDef, 4, 0};
    kinds[3] = {valD, 6, 0};
    kinds[4] = {link, 4, 0};
    kinds[5] = {val, 5, 0};
    kinds[6] = {calPoint, 6, 0};
    kinds[7] = {poi, 8, 0};
    kinds[8] = {wayPoint, 16, vrkWayPoint_C::kSideCount};
    kinds[9] = {line, 10, 0};
    kinds[16] = {map, 18, 0};
    kinds[17] = {propInt, 5, 0};
    kinds[18] = {propDouble, 5, 0};
    kinds[19] = {propText, 5, 0};
    kinds[20] = {vp, 7, 0};
    kinds[21] = {gpsLog, 6, 0};
    kinds[22] = {style, 13, 0};
  }
};

}  // namespace

const vrkKindLayout_S* vrkGetKindLayout(uint8_t kind) {
  static const Layouts layouts;
  if (kind >= 23 || layouts.kinds[kind].columns == nullptr) return nullptr;
  return &layouts.kinds[kind];
}
