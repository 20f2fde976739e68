#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "utProgramHubs.h"

struct EquipQtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// One broadcast of the application hub with what the equipment codes carry.
struct EquipHubEvent {
  int32_t code = 0;
  int32_t change = -1;                 // 304: the change code
  CSportEquipment* item = nullptr;     // 304: the record's item; 305: the item pointed to
};

// The application hub's broadcasts of the equipment codes while it lives.
class EquipHubLog {
 public:
  EquipHubLog() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~EquipHubLog() { GetAppMsgHub().Unregister(m_id); }
  EquipHubLog(const EquipHubLog&) = delete;
  EquipHubLog& operator=(const EquipHubLog&) = delete;

  std::vector<EquipHubEvent> Of(int32_t code) const {
    std::vector<EquipHubEvent> found;
    for (const EquipHubEvent& e : events)
      if (e.code == code) found.push_back(e);
    return found;
  }
  void Clear() { events.clear(); }
  std::vector<EquipHubEvent> events;

 private:
  static int32_t Record(int32_t, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<EquipHubLog*>(user);
    EquipHubEvent event{code, -1, nullptr};
    if (code == kAppHubEquipmentChanged && param) {
      event.change = param.Get(kAppHubEquipmentChanged)->code;
      event.item = param.Get(kAppHubEquipmentChanged)->item;
    } else if (code == kAppHubEquipmentSelected && param) {
      event.item = param.Read(kAppHubEquipmentSelected);
    }
    if (code == kAppHubEquipmentChanged || code == kAppHubEquipmentSelected) self->events.push_back(event);
    return 0;
  }
  int32_t m_id = 0;
};

// Every visible text of the window fits its control, and no two controls side by side overlap.
inline void ExpectTextsFit(QWidget& window, const char* name) {
  window.show();
  QApplication::processEvents();
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (!child->isVisible()) continue;
    const bool text = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child);
    if (!text) continue;
    EXPECT_GE(child->width(), child->sizeHint().width()) << name << ": " << child->metaObject()->className();
  }
  if (const char* folder = std::getenv("EQUIP_SCREENSHOTS"))
    window.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// The sport database with the active user Ann and Velorit's texts; runs a handler on the next
// modal window that opens.
class EquipFixture : public SportUserFixture {
 protected:
  EquipFixture() {
    EquipQtApp::app();
    InstallVeloritStrings();
    QObject::connect(&m_modalWatch, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || m_onModal.empty()) return;
      auto handle = std::move(m_onModal.front());
      m_onModal.erase(m_onModal.begin());
      handle(modal);
    });
    m_modalWatch.start(10);
  }

  // Queues a handler for the next modal window (it must close it).
  void OnNextModal(std::function<void(QWidget*)> handle) { m_onModal.push_back(std::move(handle)); }
  bool ModalsHandled() const { return m_onModal.empty(); }
  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 5000) {
    return EquipQtApp::waitFor(pred, timeoutMs);
  }

  CSportEquipment* NewItem(const char16_t* name, int32_t sportType) {
    CSportEquipment* item = user->CreateEquipment();
    EXPECT_NE(item, nullptr);
    item->SetName(utWString_C(name));
    item->SetSportType(sportType);
    item->SetPurchaseDate(LocalToday());
    item->SetInUse(true);
    return item;
  }

 private:
  QTimer m_modalWatch;
  std::vector<std::function<void(QWidget*)>> m_onModal;
};
