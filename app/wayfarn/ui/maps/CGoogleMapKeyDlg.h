#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The key of the online map service that exported map pages use, kept as the "Google_API_KEY"
// setting. OK stores the typed key (an empty one too) and hands it to the caller; closing the
// dialog stores nothing and hands an empty key. The link opens the service's sign-up page, whose
// address is the setting "Google_API_KEY_Url" (a default when none is stored).
class CGoogleMapKeyDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char16_t* kDefaultSignUpUrl = u"https://developers.google.com/maps/documentation/javascript/get-api-key";

  explicit CGoogleMapKeyDlg(QWidget* parent = nullptr);

  const QString& Key() const { return m_strKey; }
  QLineEdit* KeyEdit() const { return m_edit; }
  QPushButton* LinkButton() const { return m_link; }
  static QString SignUpUrl();

  void accept() override;

 private:
  QLineEdit* m_edit;
  QPushButton* m_link;
  QString m_strKey;
};
