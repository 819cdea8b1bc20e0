/*
 * Downloads one URL into memory and judges the result at the end. The constructor sends the
 * request; readyRead feeds ReadAvailable, which gathers the body and stops it at the size limit,
 * and the reply's finished signal leads to Finish, which accepts or discards the body. reply_
 * doubles as the running flag: it is null once the fetch is over.
 */
#include "update/bounded_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace vt::update {

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, const QUrl& url, const Limits& limits,
                           QObject* parent)
    : QObject(parent), url_(url), limits_(limits) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(limits.timeoutMs);
    if (limits.tls != nullptr) request.setSslConfiguration(*limits.tls);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("VarkossTallyhall"));
    reply_ = network.get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &BoundedFetch::ReadAvailable);
    connect(reply_, &QNetworkReply::downloadProgress, this, &BoundedFetch::progress);
    connect(reply_, &QNetworkReply::finished, this, &BoundedFetch::Finish);
}

BoundedFetch::~BoundedFetch() {
    if (reply_ != nullptr) {
        // Disconnecting comes first because abort() emits finished, which would otherwise run
        // Finish on an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void BoundedFetch::Abort() {
    if (reply_ != nullptr) reply_->abort();
}

void BoundedFetch::ReadAvailable() {
    if (overflow_) return;
    const QByteArray chunk = reply_->readAll();
    const std::uint64_t limit = limits_.expectedSize > 0 ? limits_.expectedSize : limits_.maxBytes;
    if (static_cast<std::uint64_t>(data_.size()) + static_cast<std::uint64_t>(chunk.size()) >
        limit) {
        // Set before abort(), which can emit finished and so run Finish at once: Finish then reads
        // no more and fails the fetch, and reply_ may be null afterwards. With expectedSize 1000
        // and 900 bytes held, a chunk of 101 gets here and one of 100 does not.
        overflow_ = true;
        data_.clear();
        reply_->abort();
        return;
    }
    data_.append(chunk);
}

void BoundedFetch::Finish() {
    if (!overflow_ && reply_->isOpen()) ReadAvailable();
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The reply's URL is the one answered; it must be the one asked for, in the scheme used.
    const bool sameUrl =
        reply_->url().toString().compare(url_.toString(), Qt::CaseInsensitive) == 0;
    const auto size = static_cast<std::uint64_t>(data_.size());
    succeeded_ = !overflow_ && reply_->error() == QNetworkReply::NoError && status == 200 &&
                 sameUrl && size >= 1 &&
                 (limits_.expectedSize == 0 || size == limits_.expectedSize);
    if (!succeeded_) data_.clear();
    reply_->deleteLater();
    // Cleared before the signal, so that a receiver sees Running() false and the result settled.
    reply_ = nullptr;
    emit finished();
}

bool WaitForFetch(BoundedFetch& fetch) {
    // A fetch that has already ended emits finished no more, so waiting for it would never return.
    if (fetch.Running()) {
        QEventLoop loop;
        QObject::connect(&fetch, &BoundedFetch::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return fetch.Succeeded();
}

}  // namespace vt::update
