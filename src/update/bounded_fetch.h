#pragma once
// One GET of the update server, held to the program's rules: only the exact URL asked for
// (redirects are not followed), status 200, at most maxBytes, exactly expectedSize when one is
// given, and a transfer time-out. The body is kept in memory.

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QSslConfiguration;
class QNetworkReply;

namespace vt::update {

class BoundedFetch : public QObject {
    Q_OBJECT
  public:
    struct Limits {
        std::uint64_t maxBytes = 0;
        std::uint64_t expectedSize = 0;  // 0: any size from 1 to maxBytes
        int timeoutMs = 30000;
        const QSslConfiguration* tls = nullptr;  // null: the default configuration
    };

    BoundedFetch(QNetworkAccessManager& network, const QUrl& url, const Limits& limits,
                 QObject* parent = nullptr);
    ~BoundedFetch() override;

    void Abort();
    bool Running() const { return reply_ != nullptr; }
    bool Succeeded() const { return succeeded_; }
    const QByteArray& Data() const { return data_; }

  signals:
    void progress(qint64 received, qint64 total);
    void finished();

  private:
    void ReadAvailable();
    void Finish();

    QUrl url_;
    Limits limits_;
    QNetworkReply* reply_ = nullptr;
    QByteArray data_;
    bool overflow_ = false;
    bool succeeded_ = false;
};

// Runs an event loop until the fetch ends; returns whether it succeeded.
bool WaitForFetch(BoundedFetch& fetch);

}  // namespace vt::update
