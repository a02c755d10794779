#pragma once
// The embedded browser view of every description pane: navigate to an address, and hear back
// when the document is complete, with the address loaded and the name of the document actually
// shown, so that an error page never matches the requested address.
#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace nlw::ui {

class BrowserView : public QTextBrowser {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // Starts loading the address; a newer navigation always wins over a slower older one.
    void navigate(const QString& address);

    // The address last asked for, exactly as given.
    QString requestedAddress() const { return requested_; }
    // After document-complete: the final URL after redirects, the HTTP status (0 when the
    // server could not be reached) and the name of the document shown.
    QUrl finalUrl() const { return finalUrl_; }
    int httpStatus() const { return status_; }
    QString documentName() const { return documentName_; }

    void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

signals:
    // (loaded address, name of the document actually shown)
    void documentComplete(const QString& address, const QString& documentName);

private:
    QString requested_;
    QUrl finalUrl_;
    int status_ = 0;
    QString documentName_;
    int timeoutMs_ = 15000;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* pending_ = nullptr;
};

} // namespace nlw::ui
