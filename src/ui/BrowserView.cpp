#include "ui/BrowserView.h"

#include "ui/HtmlScan.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>

#include <vector>

namespace nlw::ui {

namespace {

// Limits that keep a hostile or broken server from exhausting memory.
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxSubresourceBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxSubresourceTotal = 16 * 1024 * 1024;
constexpr int kMaxSubresources = 64;
constexpr qint64 kMaxImagePixels = 25 * 1000 * 1000;
constexpr int kMaxRedirects = 10;
constexpr qint64 kDroppedReplyBuffer = 64 * 1024;

bool isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() &&
           (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

// The address as a URL: http(s) and file URLs as given, an absolute local path as a file URL.
QUrl urlForAddress(const QString& address)
{
    if (address.startsWith(u'/'))
        return QUrl::fromLocalFile(address);
    return QUrl(address, QUrl::TolerantMode);
}

QString documentNameOf(const QUrl& url)
{
    return url.fileName(QUrl::PrettyDecoded);
}

// Our own page's name, made longer until it cannot be mistaken for part of the requested address.
QString failureName(const QString& stem, const QString& requested)
{
    const QString haystack = requested.toUpper();
    QString name = stem + QStringLiteral(".htm");
    for (int n = 1; haystack.contains(name.toUpper()); ++n)
        name = stem + u'_' + QString::number(n) + QStringLiteral(".htm");
    return name;
}

QString failurePage(const QString& heading, const QString& reason, const QString& address)
{
    return QStringLiteral("<html><head><title>%1</title></head><body>"
                          "<h3>%1</h3><p>%2</p>"
                          "<p style=\"color:#606060\">%3</p></body></html>")
        .arg(heading.toHtmlEscaped(), reason.toHtmlEscaped(), address.toHtmlEscaped());
}

QString notePage(const QString& text)
{
    return QStringLiteral("<html><body><p style=\"color:#606060\">%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

// The English words, for whatever a caller's texts leave empty.
BrowserView::Texts englishTexts()
{
    return {QStringLiteral("This page cannot be shown"),
            QStringLiteral("The server could not be reached."),
            QStringLiteral("The server did not answer in time."),
            QStringLiteral("The page was not found."),
            QStringLiteral("The address is empty or cannot be shown."),
            QStringLiteral("The page is too large to be shown."),
            QStringLiteral("The server answered %1 %2."),
            QStringLiteral("The page could not be loaded."),
            QStringLiteral("Loading the page…")};
}

QVariant decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
    const QImage image = reader.read();
    return image.isNull() ? QVariant() : QVariant(image);
}

} // namespace

// One navigation in flight: the page's reply, then the replies of its subresources.
struct BrowserView::Load {
    enum class Kind { StyleSheet, Image };
    struct Subresource {
        QUrl url;
        Kind kind;
        QNetworkReply* reply = nullptr;
        QByteArray bytes;
        bool ok = false;
    };

    QNetworkReply* page = nullptr;
    QByteArray body;
    QString fragment;
    QUrl finalUrl;
    int status = 0;
    QString contentType;
    QString text;
    std::vector<Subresource> subresources;
    int pending = 0;
    qint64 subresourceBytes = 0;
};

BrowserView::BrowserView(QWidget* parent)
    : QTextBrowser(parent), texts_(englishTexts()), network_(new QNetworkAccessManager(this))
{
    // Links go through navigate(), so every page is fetched, checked and reported the same way.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &BrowserView::onAnchorClicked);
}

BrowserView::~BrowserView()
{
    cancelLoad();
}

void BrowserView::setTexts(const Texts& texts)
{
    const Texts english = englishTexts();
    const auto pick = [](const QString& given, const QString& fallback) {
        return given.isEmpty() ? fallback : given;
    };
    texts_ = {
        pick(texts.heading, english.heading),       pick(texts.unreachable, english.unreachable),
        pick(texts.timeout, english.timeout),       pick(texts.notFound, english.notFound),
        pick(texts.badAddress, english.badAddress), pick(texts.tooLarge, english.tooLarge),
        pick(texts.httpStatus, english.httpStatus), pick(texts.failed, english.failed),
        pick(texts.loading, english.loading)};
}

void BrowserView::showLocalHtml(const QString& html)
{
    resources_.clear();
    localPage_ = false;
    document()->setDefaultStyleSheet(QString());
    document()->setBaseUrl(QUrl());
    setHtml(html);
}

void BrowserView::showMessage(const QString& text)
{
    cancelLoad();
    ++serial_;
    requested_.clear();
    deliveredPageShown_ = false;
    showLocalHtml(notePage(text));
}

QNetworkReply* BrowserView::startGet(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(timeoutMs_);
    return network_->get(request);
}

// A reply we no longer want is silenced, so nothing of it can reach the view any more, and
// deleted, which ends its transfer. It is not aborted: its end may already be on its way from
// the network thread (an error, or the last data), and an aborted reply takes that error for
// a second one and complains. Until it goes it buffers little.
void BrowserView::dropReply(QNetworkReply*& reply)
{
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    reply->setReadBufferSize(kDroppedReplyBuffer);
    reply->deleteLater();
    reply = nullptr;
}

void BrowserView::cancelLoad()
{
    if (!load_)
        return;
    dropReply(load_->page);
    for (auto& sub : load_->subresources)
        dropReply(sub.reply);
    load_.reset();
}

void BrowserView::navigate(const QString& address)
{
    // The picker's load asks for its first pages twice, and a wait for the admin server in
    // between may let the first load finish: neither fetches the page again.
    if (address == requested_ && load_)
        return;
    if (address == requested_ && deliveredPageShown_) {
        QTimer::singleShot(0, this, [this, serial = ++serial_] {
            if (serial == serial_)
                complete(finalUrl_.toString(), finalUrl_.fragment());
        });
        return;
    }
    cancelLoad();
    const quint64 serial = ++serial_;
    requested_ = address;
    deliveredPageShown_ = false;
    load_ = std::make_unique<Load>();

    QUrl url = urlForAddress(address);
    if (!isFetchable(url)) {
        // Reported from the event loop, like every other outcome, so a caller never sees the
        // signal from inside its own navigate() call.
        QTimer::singleShot(0, this, [this, serial] {
            if (serial == serial_)
                showFailure(Failure::BadAddress, 0, texts_.badAddress, QUrl());
        });
        return;
    }
    // The page shown before is no answer to this one: until the page is there, the pane says
    // that it is coming.
    showLocalHtml(notePage(texts_.loading));
    load_->fragment = url.fragment();
    url.setFragment(QString());
    QNetworkReply* reply = startGet(url);
    load_->page = reply;
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, serial] { onPageData(reply, serial); });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, serial] { onPageFinished(reply, serial); });
}

void BrowserView::onPageData(QNetworkReply* reply, quint64 serial)
{
    if (serial != serial_ || !load_ || load_->page != reply)
        return;
    if (reply->isOpen())
        load_->body += reply->read(kMaxPageBytes + 1 - load_->body.size());
    if (load_->body.size() > kMaxPageBytes) {
        const QUrl url = reply->url();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        cancelLoad();
        showFailure(Failure::TooLarge, status, texts_.tooLarge, url);
    }
}

void BrowserView::onPageFinished(QNetworkReply* reply, quint64 serial)
{
    if (serial != serial_ || !load_ || load_->page != reply)
        return;
    onPageData(reply, serial);
    if (!load_ || load_->page != reply)
        return; // the size cap ended it
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    load_->page = nullptr;

    // Local files carry a made-up status; only a server's answer has one.
    const bool http = reply->url().scheme().startsWith(u"http");
    const int status =
        http ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    load_->status = status;
    load_->finalUrl = reply->url();
    if (load_->finalUrl.fragment().isEmpty() && !load_->fragment.isEmpty())
        load_->finalUrl.setFragment(load_->fragment);
    const QUrl url = load_->finalUrl;

    if (status >= 400) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        showFailure(Failure::HttpStatus, status,
                    texts_.httpStatus.arg(status).arg(phrase).trimmed(), url);
        return;
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::OperationCanceledError: // how the transfer time-out ends a reply
    case QNetworkReply::TimeoutError:
        showFailure(Failure::Timeout, status, texts_.timeout, url);
        return;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        showFailure(Failure::Unreachable, status, texts_.unreachable, url);
        return;
    case QNetworkReply::ContentNotFoundError:
        showFailure(Failure::NotFound, status, texts_.notFound, url);
        return;
    case QNetworkReply::ProtocolUnknownError:
        showFailure(Failure::BadAddress, status, texts_.badAddress, url);
        return;
    default:
        showFailure(Failure::Other, status, texts_.failed, url);
        return;
    }

    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    load_->contentType = QString::fromLatin1(contentType).toLower();
    QByteArray charset = charsetParameter(contentType);
    const bool plain = load_->contentType.startsWith(u"text/plain");
    if (charset.isEmpty() && !plain)
        charset = metaCharset(load_->body);
    load_->text = decodeText(load_->body, charset);
    load_->body.clear();
    if (plain)
        showPage();
    else
        startSubresources();
}

void BrowserView::startSubresources()
{
    const quint64 serial = serial_;
    const bool localPage = load_->finalUrl.isLocalFile();
    const Subresources found = scanSubresources(load_->text);
    QSet<QUrl> seen;
    auto add = [&](const QString& link, Load::Kind kind) {
        if (int(load_->subresources.size()) >= kMaxSubresources)
            return;
        QUrl url = load_->finalUrl.resolved(QUrl(link, QUrl::TolerantMode));
        url.setFragment(QString());
        // A page from a server never reads files of this machine.
        if (!isFetchable(url) || (url.isLocalFile() && !localPage) || seen.contains(url))
            return;
        seen.insert(url);
        load_->subresources.push_back({url, kind, nullptr, {}, false});
    };
    for (const QString& href : found.styleSheets)
        add(href, Load::Kind::StyleSheet);
    for (const QString& src : found.images)
        add(src, Load::Kind::Image);

    for (auto& sub : load_->subresources) {
        QNetworkReply* reply = startGet(sub.url);
        sub.reply = reply;
        ++load_->pending;
        connect(reply, &QNetworkReply::readyRead, this,
                [this, reply, serial] { onSubresourceData(reply, serial); });
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, serial] { onSubresourceFinished(reply, serial); });
    }
    if (load_->pending == 0)
        showPage();
}

void BrowserView::onSubresourceData(QNetworkReply* reply, quint64 serial)
{
    if (serial != serial_ || !load_)
        return;
    for (auto& sub : load_->subresources) {
        if (sub.reply != reply)
            continue;
        const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
        sub.bytes += chunk;
        load_->subresourceBytes += chunk.size();
        if (sub.bytes.size() > kMaxSubresourceBytes ||
            load_->subresourceBytes > kMaxSubresourceTotal) {
            // Too big: the page is shown without it.
            dropReply(sub.reply);
            sub.bytes.clear();
            if (--load_->pending == 0)
                showPage();
        }
        return;
    }
}

void BrowserView::onSubresourceFinished(QNetworkReply* reply, quint64 serial)
{
    if (serial != serial_ || !load_)
        return;
    onSubresourceData(reply, serial);
    if (serial != serial_ || !load_)
        return;
    for (auto& sub : load_->subresources) {
        if (sub.reply != reply)
            continue;
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
        sub.reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        sub.ok = reply->error() == QNetworkReply::NoError && status < 400;
        if (sub.ok && sub.kind == Load::Kind::StyleSheet) {
            const QVariant type = reply->header(QNetworkRequest::ContentTypeHeader);
            sub.bytes = decodeText(sub.bytes, charsetParameter(type.toByteArray())).toUtf8();
        }
        if (--load_->pending == 0)
            showPage();
        return;
    }
}

void BrowserView::showPage()
{
    std::unique_ptr<Load> load = std::move(load_);
    resources_.clear();
    localPage_ = load->finalUrl.isLocalFile();
    // The parser applies only links typed exactly "text/css"; pages commonly leave the type out,
    // so every linked sheet also goes into the default sheet, in document order.
    QString linkedCss;
    for (const auto& sub : load->subresources) {
        if (!sub.ok)
            continue;
        if (sub.kind == Load::Kind::StyleSheet) {
            const QString css = QString::fromUtf8(sub.bytes);
            resources_.insert(sub.url, css);
            linkedCss += css + QLatin1Char('\n');
        } else if (const QVariant image = decodeImage(sub.bytes); image.isValid()) {
            resources_.insert(sub.url, image);
        }
    }
    QUrl base = load->finalUrl;
    base.setFragment(QString());
    document()->setDefaultStyleSheet(linkedCss);
    document()->setBaseUrl(base);
    if (load->contentType.startsWith(u"text/plain"))
        setPlainText(load->text);
    else
        setHtml(load->text);
    document()->setBaseUrl(base);

    status_ = load->status;
    finalUrl_ = load->finalUrl;
    documentName_ = documentNameOf(load->finalUrl);
    deliveredPageShown_ = true;
    complete(load->finalUrl.toString(), load->finalUrl.fragment());
}

void BrowserView::showFailure(Failure failure, int status, const QString& reason, const QUrl& url)
{
    load_.reset();
    QString stem;
    switch (failure) {
    case Failure::HttpStatus:
        stem = QStringLiteral("nlw_http_") + QString::number(status);
        break;
    case Failure::Unreachable:
        stem = QStringLiteral("nlw_unreachable");
        break;
    case Failure::Timeout:
        stem = QStringLiteral("nlw_timeout");
        break;
    case Failure::BadAddress:
        stem = QStringLiteral("nlw_badaddress");
        break;
    case Failure::TooLarge:
        stem = QStringLiteral("nlw_toolarge");
        break;
    case Failure::NotFound:
        stem = QStringLiteral("nlw_notfound");
        break;
    case Failure::Other:
        stem = QStringLiteral("nlw_failed");
        break;
    }
    showLocalHtml(failurePage(texts_.heading, reason, requested_));
    status_ = status;
    finalUrl_ = url;
    documentName_ = failureName(stem, requested_);
    complete(requested_, QString());
}

// Lays the document out completely before anyone hears of it, then scrolls to the anchor.
void BrowserView::complete(const QString& address, const QString& anchor)
{
    document()->documentLayout()->documentSize();
    if (!anchor.isEmpty())
        scrollToAnchor(anchor);
    // Copies, so that a listener that navigates again does not change what later listeners of
    // this same page are told.
    const QString loadedAddress = address; // NOLINT(performance-unnecessary-copy-initialization)
    const QString loadedName = documentName_;
    emit documentComplete(loadedAddress, loadedName);
}

QVariant BrowserView::loadResource(int type, const QUrl& name)
{
    QUrl key = name;
    key.setFragment(QString());
    if (const auto it = resources_.constFind(key); it != resources_.constEnd())
        return it.value();
    // Only a local page may read local files, and nothing is fetched from the network here.
    // An empty answer would make the document read a local file on its own, so a refused
    // resource gets an empty value of its kind instead.
    if ((localPage_ && name.isLocalFile()) || name.scheme() == u"data")
        return QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::ImageResource)
        return QByteArray();
    return QString();
}

void BrowserView::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    Q_UNUSED(type);
    if (!name.isEmpty())
        navigate(name.toString());
}

void BrowserView::onAnchorClicked(const QUrl& link)
{
    const QUrl target = finalUrl_.resolved(link);
    // Only the fragment differs: the same document scrolls, nothing is fetched or reported.
    if (target.hasFragment() &&
        target.adjusted(QUrl::RemoveFragment) == finalUrl_.adjusted(QUrl::RemoveFragment)) {
        scrollToAnchor(target.fragment());
        return;
    }
    navigate(target.toString());
}

} // namespace nlw::ui
