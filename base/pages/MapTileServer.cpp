/*
 * Reads the tile server from the user's settings and passes it to the local map page in the page
 * address's query.
 */
#include "MapTileServer.h"

#include <QUrlQuery>

#include "CSettingKey.h"

namespace {

QString Text(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

MapTileServer MapTileServer::FromSettings() {
  const CSettingKey options(kKeyPath, platform::RegKey::currentUser());
  const QString url = Text(options.GetText(kServerValue)).trimmed();
  const QString physical = Text(options.GetText(kPhysicalServerValue)).trimmed();
  // Address and attribution fall back together, so default tiles do not carry another server's
  // credit.
  if (url.isEmpty()) return {QString::fromUtf16(kDefaultUrl), QString::fromUtf16(kDefaultAttribution), physical};
  return {url, Text(options.GetText(kAttributionValue)), physical};
}

QUrl MapPageUrl(const MapTileServer& server, const QString& webFolder) {
  if (webFolder.isEmpty()) return QUrl();
  // The folder must end with a slash, as the name is simply appended.
  QUrl page = QUrl::fromLocalFile(webFolder + QStringLiteral("map.html"));
  QUrlQuery query;
  // Encoded beforehand so that "&" in the address, as %26, cannot split the query.
  query.addQueryItem(QStringLiteral("tiles"), QString::fromUtf8(QUrl::toPercentEncoding(server.url)));
  query.addQueryItem(QStringLiteral("attribution"),
                     QString::fromUtf8(QUrl::toPercentEncoding(server.attribution)));
  page.setQuery(query);
  return page;
}
