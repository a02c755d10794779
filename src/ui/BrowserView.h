#pragma once
// The embedded browser view of every description pane: navigate to an address, and hear back
// when the document is complete, with the address loaded and the name of the document actually
// shown, so that an error page never matches the requested address.
#include <QHash>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace nlw::ui {

// Document names. A page the server delivered is named after the last path segment of its final
// URL ("GETRATE.HTM"; empty for an address ending in "/"), so the name always occurs in the
// reported address. When we show our own page instead (error status, server unreachable, time-out,
// bad address, page too large) its name is "nlw_http_<status>.htm", "nlw_unreachable.htm",
// "nlw_timeout.htm", "nlw_badaddress.htm", "nlw_toolarge.htm", "nlw_notfound.htm" or
// "nlw_failed.htm", lengthened if needed so that it never occurs in the requested address
// (compared in upper case).
class BrowserView : public QTextBrowser {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // Starts loading the address (http, https, file or an absolute local path); a newer
    // navigation always wins over a slower older one, which then reports nothing. The address
    // that is loading is not asked for again: its load reports once. The address whose page
    // the server delivered and the view shows is not fetched again: it is reported once more.
    void navigate(const QString& address);

    // The address last asked for, exactly as given.
    QString requestedAddress() const { return requested_; }
    // After document-complete: the final URL after redirects, the HTTP status (0 when the
    // server could not be reached) and the name of the document shown.
    QUrl finalUrl() const { return finalUrl_; }
    int httpStatus() const { return status_; }
    QString documentName() const { return documentName_; }

    // The words of the pages the view shows of its own (a failure, the wait for a page), in
    // the user's language; what is left empty keeps its English text.
    struct Texts {
        QString heading;     // the failure page's heading and title
        QString unreachable; // the server could not be reached
        QString timeout;     // the server did not answer in time
        QString notFound;    // the page was not found
        QString badAddress;  // the address is empty or cannot be shown
        QString tooLarge;    // the page is too large to be shown
        QString httpStatus;  // the server answered with an error: %1 the status, %2 its phrase
        QString failed;      // any other failure
        QString loading;     // shown from the moment a page is asked for until it is there
    };
    void setTexts(const Texts& texts);

    // Shows a text of the caller's instead of a page: nothing is fetched, no document-complete
    // follows, and a page still on its way no longer replaces it.
    void showMessage(const QString& text);

    // Inactivity limit of every transfer of a navigation; 0 waits for ever.
    void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds < 0 ? 0 : milliseconds; }

signals:
    // (loaded address, name of the document actually shown). Fires once per completed
    // navigation, after the document is set and laid out. The address is the final URL for a
    // page the server delivered, and the requested address when our own page is shown.
    void documentComplete(const QString& address, const QString& documentName);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    struct Load;
    enum class Failure { HttpStatus, Unreachable, Timeout, BadAddress, TooLarge, NotFound, Other };

    QNetworkReply* startGet(const QUrl& url);
    void dropReply(QNetworkReply*& reply);
    void cancelLoad();
    void onPageData(QNetworkReply* reply, quint64 serial);
    void onPageFinished(QNetworkReply* reply, quint64 serial);
    void onSubresourceData(QNetworkReply* reply, quint64 serial);
    void onSubresourceFinished(QNetworkReply* reply, quint64 serial);
    void startSubresources();
    void showPage();
    void showLocalHtml(const QString& html);
    void showFailure(Failure failure, int status, const QString& reason, const QUrl& url);
    void complete(const QString& address, const QString& anchor);
    void onAnchorClicked(const QUrl& link);

    QString requested_;
    QUrl finalUrl_;
    int status_ = 0;
    QString documentName_;
    int timeoutMs_ = 15000;
    Texts texts_;
    quint64 serial_ = 0;
    QNetworkAccessManager* network_ = nullptr;
    std::unique_ptr<Load> load_;
    // Stylesheets and images of the page shown, served to the document on request.
    QHash<QUrl, QVariant> resources_;
    bool localPage_ = false;
    // The document shown is the page delivered for requested_ (not one of our own pages).
    bool deliveredPageShown_ = false;
};

} // namespace nlw::ui
