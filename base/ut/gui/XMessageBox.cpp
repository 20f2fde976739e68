/*
 * Shows a message box and remembers answers given with its check box. XMessageBox first settles
 * the owner and the caption; a style with both the kIconStop and kSystemModal bits then goes to a
 * plain QMessageBox. For the rest, a stored answer is looked up under a name made from the key
 * text and number, and when found it is returned without a dialog. Otherwise CXDialogTemplate
 * asks, and a result with a check-box bit is stored. Reading and writing build the same key only
 * when given the same company.
 */
#include "XMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "CRegistry.h"
#include "CXDialogTemplate.h"

namespace {

// Key of the remembered answers: Software\<company>\<program file name>\XMessageBox.
utWString_C rememberedKey(const char16_t* company) {
  utWString_C key(u"Software\\");
  // A null or empty company leaves its level out: a program file named demo then uses
  // Software\demo\XMessageBox. The file name is part of the key, so a renamed program no longer
  // finds its earlier answers.
  if (company && *company) {
    key.Append(company);
    key.Append(u'\\');
  }
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  key.Append(reinterpret_cast<const char16_t*>(program.utf16()));
  key.Append(u"\\XMessageBox");
  return key;
}

// The system's own box for stop messages that must be seen at once.
uint32_t systemMessageBox(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf16(caption), QString::fromUtf16(text ? text : u""),
                  QMessageBox::NoButton, owner);
  box.setWindowModality(Qt::ApplicationModal);
  struct Choice {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<Choice> choices;
  switch (style & XMB::kButtonSetMask) {
    case XMB::kOkCancel:
      choices = {{QMessageBox::Ok, XMB::kIdOk}, {QMessageBox::Cancel, XMB::kIdCancel}};
      break;
    case XMB::kAbortRetryIgnore:
      choices = {{QMessageBox::Abort, XMB::kIdAbort},
                 {QMessageBox::Retry, XMB::kIdRetry},
                 {QMessageBox::Ignore, XMB::kIdIgnore}};
      break;
    case XMB::kYesNoCancel:
      choices = {{QMessageBox::Yes, XMB::kIdYes},
                 {QMessageBox::No, XMB::kIdNo},
                 {QMessageBox::Cancel, XMB::kIdCancel}};
      break;
    case XMB::kYesNo:
      choices = {{QMessageBox::Yes, XMB::kIdYes}, {QMessageBox::No, XMB::kIdNo}};
      break;
    case XMB::kRetryCancel:
      choices = {{QMessageBox::Retry, XMB::kIdRetry}, {QMessageBox::Cancel, XMB::kIdCancel}};
      break;
    // Button sets without a case of their own, such as kCancelTryContinue, get a single OK here.
    default:
      choices = {{QMessageBox::Ok, XMB::kIdOk}};
      break;
  }
  for (const Choice& choice : choices) box.addButton(choice.button);
  box.exec();
  const auto pressed = box.standardButton(box.clickedButton());
  for (const Choice& choice : choices)
    if (choice.button == pressed) return static_cast<uint32_t>(choice.id);
  // NoButton matches none of the choices and so counts as Cancel, even in a set without that
  // button.
  return XMB::kIdCancel;
}

}  // namespace

utWString_C XMessageBoxValueName(const char16_t* keyText, uint32_t keyNumber) {
  // Every unit as four lower-case hexadecimal digits: unique, and safe in a store whose names
  // ignore letter case.
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  utWString_C name;
  // The shifts 12, 8, 4 and 0 take the digits from the highest down: "Ab" with number 7 gives
  // "00410062_7". A null text gives just "_7".
  for (const char16_t* unit = keyText; unit && *unit; ++unit)
    for (int shift = 12; shift >= 0; shift -= 4) name.Append(kDigits[(*unit >> shift) & 0xF]);
  // No hexadecimal digit is an underscore, so the text and the number cannot run into each other.
  name.Append(u'_');
  const std::u16string number = QString::number(keyNumber).toStdU16String();
  name.Append(number.c_str());
  return name;
}

uint32_t XMessageBoxReadRemembered(const char16_t* company, const char16_t* valueName) {
  CRegistry registry(0);
  if (!registry.Open(rememberedKey(company).GetStr(), platform::RegKey::currentUser(),
                     platform::kKeyQueryValue))
    return 0;
  CRegEntry& entry = registry[valueName];
  // The 0 of a missing value has no check-box bit, so XMessageBox takes it as no answer and asks.
  return entry.IsPresent() ? entry.GetDWord() : 0;
}

void XMessageBoxWriteRemembered(const char16_t* company, const char16_t* valueName, uint32_t value) {
  CRegistry registry(CRegistry::kCreate);
  if (!registry.Open(rememberedKey(company).GetStr(), platform::RegKey::currentUser(),
                     platform::kKeyRead | platform::kKeyWrite))
    return;
  registry[valueName] = value;
}

uint32_t XMessageBox(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                     const XMessageBoxParams* params) {
  // A box is placed over its owner's window: an owner not shown (a dialog that asks its device
  // before it opens) would put it at the screen's corner, so its nearest shown window owns it.
  while (owner && !owner->window()->isVisible()) owner = owner->window()->parentWidget();
  // Null here when no owner was given or none in the chain is shown. The modal widget goes first
  // because it blocks input to the windows under it; the owner stays null when there is no active
  // window either.
  if (!owner)
    owner =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  if (!caption || !*caption) caption = u"Error";
  // Returns before the parameters are looked at, so on this way no answer is read or stored.
  if ((style & XMB::kIconStop) && (style & XMB::kSystemModal))
    return systemMessageBox(owner, text, caption, style);

  const XMessageBoxParams none;
  const XMessageBoxParams& given = params ? *params : none;
  utWString_C valueName;
  // Without a key text the value name stays empty, and the answer is neither looked up nor stored.
  if ((style & XMB::kCheckBoxMask) && !given.keyText.IsEmpty()) {
    valueName = XMessageBoxValueName(given.keyText.GetStr(), given.keyNumber);
    const uint32_t remembered = XMessageBoxReadRemembered(given.company.GetStr(), valueName.GetStr());
    // The stored value comes back whole: Yes with kDontAsk is 0x01000006, the same as when the
    // user gave it. Callers have to mask the high bits before they compare it with a button
    // identifier.
    if (remembered & XMB::kCheckBoxMask) return remembered;
  }

  CXDialogTemplate dialog(owner, text, caption, style, given);
  if (!(style & XMB::kNoBeep)) QApplication::beep();
  const uint32_t result = dialog.DoModal();
  // Stored whichever button ended the box, as long as the check-box bit is set.
  if ((result & XMB::kCheckBoxMask) && !valueName.IsEmpty())
    XMessageBoxWriteRemembered(given.company.GetStr(), valueName.GetStr(), result);
  return result;
}
