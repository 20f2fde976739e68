/*
 * Gives the photo page tests a trip whose photo manager works on the project, with helpers that
 * put photo files into it, click widgets and send hub messages. SetUp attaches the document and
 * the project before it registers the listener, so the record begins with what the test itself
 * causes. TearDown ends the listening first and then takes the pointers out of the shared
 * managers, which outlive the fixture.
 */
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "utMsgHub.h"
#include "utProgramHubs.h"

// One message heard on the project hub with what its parameter carried.
struct HeardMessage {
  int32_t sender = 0;
  int32_t code = 0;
  // Set from a photos, media or object change that carries a parameter; otherwise it stays -1.
  int32_t kind = -1;            // codes 4 and 12
  void* object = nullptr;       // code 5: the photo; code 12: the object
};

// A trip with the photo manager working on it, photos copied from the tests' data, a document
// that keeps the modified flag and a record of every hub message.
class PhotoPagesFixture : public CommandFixture {
 protected:
  // Keeps the flag in a public field, so a test can read or reset it directly.
  class Document : public TripMgr::Document_V {
   public:
    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool flag) override { modified = flag; }
    bool modified = false;
  };

  void SetUp() override {
    CommandFixture::SetUp();
    TripMgr::Instance().SetDocument(&document_);
    photos().ClearAll();
    photos().SetProject(project_, TripMgr::Instance().GetPlaceMarkType());
    // The hub keeps the address of heard_, so the registration must end before the fixture is
    // destroyed.
    listener_ = GetPrjMsgHub().Register(&Record, &heard_);
  }
  void TearDown() override {
    // Goes first, so that clearing the photos below adds nothing to the record.
    GetPrjMsgHub().Unregister(listener_);
    // The current photo is dropped before the photos themselves are cleared, so it is not left
    // pointing at a removed one.
    photos().SetCurrentPhoto(nullptr);
    photos().ClearAll();
    photos().SetProject(nullptr, nullptr);
    TripMgr::Instance().SetDocument(nullptr);
    CommandFixture::TearDown();
  }
  static CPhotoManager& photos() { return CPhotoManager::GetInstance(); }

  std::filesystem::path Copy(const std::string& name, const std::string& as) {
    const std::filesystem::path target = tempPath() / as;
    // Without options copy_file throws if the target exists, so each copy within a test needs its
    // own name.
    std::filesystem::copy_file(testsupport::testData(name), target);
    // The copy takes over the permissions of its source; read-only test data would otherwise give
    // a photo that cannot be written.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return target;
  }
  CPhoto* AddPhoto(const std::string& name, const std::string& as) {
    CPhoto* photo = photos().AddPhotoFile(Copy(name, as).u16string());
    // Does not end the test: the caller may still receive null.
    EXPECT_NE(photo, nullptr) << name;
    return photo;
  }
  // The three camera photos, in time order.
  std::vector<CPhoto*> AddThree() {
    AddPhoto("kodak-dc210.jpg", "a.jpg");
    AddPhoto("IMG_2065.JPG", "b.jpg");
    AddPhoto("20180717_080125.jpg", "c.jpg");
    // Read back from the manager, so the order is the manager's own and not that of the calls
    // above. The manager keeps ownership.
    std::vector<CPhoto*> list;
    for (const auto& photo : photos().Photos()) list.push_back(photo.get());
    return list;
  }
  // A new photo file of one colour and that size.
  CPhoto* AddPainted(const std::string& as, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const std::filesystem::path path = tempPath() / as;
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG", 95));
    CPhoto* photo = photos().AddPhotoFile(path.u16string());
    EXPECT_NE(photo, nullptr) << as;
    return photo;
  }
  int Count(int32_t code) const {
    int count = 0;
    for (const HeardMessage& message : heard_) count += message.code == code ? 1 : 0;
    return count;
  }
  static void Click(QWidget* widget, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    const QPointF local(at);
    // A release event no longer lists the released button among those held, hence NoButton there.
    // sendEvent delivers at once, so the effect can be checked on return.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  template <typename Payload, typename... Value>
  static void Broadcast(utHubCode_T<Payload> code, const Value&... payload) {
    GetPrjMsgHub().Broadcast(-1, code, payload...);
  }

  Document document_;
  std::vector<HeardMessage> heard_;

 private:
  // Static because the hub takes a plain function; the user pointer given at Register leads back
  // to heard_.
  static int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    HeardMessage message{sender, code};
    if (param && code == kHubPhotosChanged) message.kind = PhotosChangedMsg::Read(param);
    if (param && code == kHubMediaChanged) message.kind = MediaChangedMsg::Read(param);
    if (param && code == kPrjHubObjectChanged) {
      message.kind = ObjectChangedMsg::Read(param).kind;
      message.object = ObjectChangedMsg::Read(param).object;
    }
    if (code == kHubPhotoPicked) message.object = PhotoPickedMsg::Read(param);
    static_cast<std::vector<HeardMessage>*>(user)->push_back(message);
    return 0;
  }
  int32_t listener_ = 0;
};
