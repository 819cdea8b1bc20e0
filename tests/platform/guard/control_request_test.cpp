// Control requests on the instance guard's socket: the bounded format of both versions, events
// before the reply, a reply from a listening guard, and refusals of malformed requests and of a
// process of another user.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/control_message.h"
#include "platform/guard/instance_guard.h"
#include "support/qt_app.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using control::FrameResult;

// One word as it stands in a request: its length in two bytes, low byte first, then its
// characters, so "list" starts with 04 00. No limit is checked, which lets the tests build words
// the real encoder need not produce.
std::string Word16(std::string_view word) {
    std::string out{static_cast<char>(word.size() & 0xFF), static_cast<char>(word.size() >> 8)};
    return out + std::string(word);
}

// The start of a request frame: the tag, two bytes of version and four of payload length, low
// bytes first. The length is only a claim, so a header can announce a payload that never follows.
std::string Header(std::uint16_t version, std::uint32_t length) {
    std::string out(control::kRequestTag);
    out += {static_cast<char>(version & 0xFF), static_cast<char>(version >> 8)};
    // The shift binds tighter than the mask: 0x0102 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>(length >> (8 * i) & 0xFF);
    return out;
}

TEST(ControlMessage, RequestsRoundTripAndCutFramesWait) {
    const control::Request request{{"lighting", "keyboard", "--colour", "FF0000"}};
    const std::string frame =
        control::WriteFrame(control::kRequestTag, control::EncodeRequest(request));
    // The words alone take more than 12 bytes, so this is a frame still on its way. It must ask
    // for more and not count as invalid.
    EXPECT_EQ(control::ReadFrame(std::string_view(frame).substr(0, 12), control::kRequestTag).state,
              FrameResult::State::NeedMore);
    // Bytes of a following frame may arrive in the same read. The reader stops after the first
    // frame, and used says where the next one begins.
    const FrameResult whole = control::ReadFrame(frame + "next", control::kRequestTag);
    ASSERT_EQ(whole.state, FrameResult::State::Complete);
    EXPECT_EQ(whole.used, frame.size());
    std::string error;
    // The version read from the frame goes along, because the payload's layout depends on it.
    const auto decoded = control::DecodeRequest(whole.payload, whole.version, error);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->words, request.words);
}

TEST(ControlMessage, MalformedFramesAndRequestsAreRefused) {
    struct Case {
        const char* what;
        std::string frame;    // checked by ReadFrame when not empty
        std::string payload;  // else checked by DecodeRequest
    };
    // Just the count byte, one above the limit, with no words behind it.
    const std::string tooManyWords(1, static_cast<char>(control::kMaxWords + 1));
    // The oversized frame is a header with no payload, so it has to be refused by its announced
    // length instead of waiting for the bytes. The NUL case passes its length explicitly, since a
    // plain literal would end at the NUL.
    const Case cases[] = {
        {"a later version", Header(control::kVersion + 1, 0), {}},
        {"oversized", Header(control::kVersion, control::kMaxPayload + 1), {}},
        {"not a request tag", "VTCR" + Header(1, 0).substr(4), {}},
        {"no words", {}, std::string(1, '\0')},
        {"too many words", {}, tooManyWords},
        {"word too long", {}, "\x01" + Word16(std::string(control::kMaxWordLength + 1, 'a'))},
        {"word cut short",
         {},
         "\x01\x05\x00"
         "ab"},
        {"NUL in a word", {}, "\x01" + Word16(std::string("a\0b", 3))},
        {"bytes after the words", {}, "\x01" + Word16("list") + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        if (!c.frame.empty()) {
            const FrameResult result = control::ReadFrame(c.frame, control::kRequestTag);
            EXPECT_EQ(result.state, FrameResult::State::Invalid);
            EXPECT_FALSE(result.error.empty());
        } else {
            // Version 1, because these payloads start with the word count and have no flags byte
            // before it.
            EXPECT_FALSE(control::DecodeRequest(c.payload, 1, error));
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ControlMessage, VersionOneRequestsAreStillReadAndFlagsAreChecked) {
    // A version 1 payload: the count 2, then the two words.
    const std::string words = "\x02" + Word16("profile") + Word16("keyboard");
    std::string error;
    const auto old = control::DecodeRequest(words, 1, error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->words, (std::vector<std::string>{"profile", "keyboard"}));
    EXPECT_FALSE(old->events);
    // Version 2 puts the flags first; bit 0 asks for events, any other bit is refused.
    const auto current = control::DecodeRequest("\x01" + words, 2, error);
    ASSERT_TRUE(current) << error;
    EXPECT_TRUE(current->events);
    // A request is encoded with the flags byte in front, so this gives the version 2 payload back
    // byte for byte.
    EXPECT_EQ(control::EncodeRequest(*current), "\x01" + words);
    // Flag bit 1 is unknown. The payload after it is valid, so the flag alone causes the refusal.
    EXPECT_FALSE(control::DecodeRequest("\x02" + words, 2, error));
    // Version 2 needs at least its flags byte.
    EXPECT_FALSE(control::DecodeRequest({}, 2, error));
}

TEST(ControlMessage, EventsRoundTripAndMalformedOnesAreRefused) {
    control::Event progress;
    progress.kind = control::Event::Kind::Progress;
    // A negative bound checks that the sign survives encoding.
    progress.minimum = -1;
    progress.maximum = 100;
    progress.value = 42;
    std::string error;
    for (const control::Event& event :
         {control::Event{control::Event::Kind::Line, "Writing"}, progress}) {
        const auto back = control::DecodeEvent(control::EncodeEvent(event), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->kind, event.kind);
        EXPECT_EQ(back->line, event.line);
        EXPECT_EQ(back->minimum, event.minimum);
        EXPECT_EQ(back->value, event.value);
    }
    // A long line is cut to the bound, never refused on the sending side.
    const std::string longLine(control::kMaxEventText + 10, 'x');
    EXPECT_EQ(
        control::DecodeEvent(control::EncodeEvent({control::Event::Kind::Line, longLine}), error)
            ->line.size(),
        control::kMaxEventText);
    const std::string tooLong = std::string("\0", 1) + "\x01\x10\x00\x00" + std::string(4097, 'x');
    // Among the bad ones are an empty event and a valid one with a byte too many: whatever is left
    // over after the fields is refused, as it is for requests.
    for (const std::string& bad :
         {std::string(), std::string("\x07"), tooLong, std::string("\x01\x00\x00\x00", 4),
          control::EncodeEvent(progress) + "x"}) {
        EXPECT_FALSE(control::DecodeEvent(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

// A listening guard in this process with a short runtime folder in /tmp (a socket's path must
// fit in 107 bytes, and another user must be able to reach it when the folder allows).
class GuardRequestTest : public ::testing::Test {
  protected:
    // The guard's socket needs a Qt application object, which is made once before the first test.
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/vt-guard-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        run_ = folder;
        // Set before any guard is made, so that the server and the clients, which are given the
        // same name, find the same socket.
        qputenv("XDG_RUNTIME_DIR", folder);
        server_ = std::make_unique<InstanceGuard>("control test");
        ASSERT_EQ(server_->Acquire(), InstanceGuard::State::Owner);
        // Returning nullopt puts a request off, and the handler is called for it again later.
        // handled_ therefore counts calls and not requests: a single client makes it 2.
        server_->SetRequestHandler(
            [this](
                const control::Request& request,
                const std::shared_ptr<ControlChannel>& channel) -> std::optional<control::Reply> {
                // The first request is put off once, as a busy instance does.
                if (++handled_ == 1) return std::nullopt;
                // "events": one line and one progress step before the reply; "keep": the
                // channel is kept for the test to finish.
                if (request.words.front() == "events") {
                    channel->Send({control::Event::Kind::Line, "first"});
                    control::Event step;
                    step.kind = control::Event::Kind::Progress;
                    step.maximum = 10;
                    step.value = 5;
                    channel->Send(step);
                }
                if (request.words.front() == "keep") {
                    // After Keep, the reply returned below is not sent; the client waits until the
                    // test calls Finish on the channel.
                    channel->Keep();
                    kept_ = channel;
                }
                return control::Reply{0, request.words.front() + "\n", {}};
            });
        // Listening starts last, when the handler is already in place for the first request.
        ASSERT_TRUE(server_->Listen());
    }
    void TearDown() override {
        // The guard goes first, while the folder that holds its socket still exists.
        server_.reset();
        fs::remove_all(run_);
    }

    // Runs `client` on a thread while this one serves.
    template <class Fn>
    void WhileServing(Fn client) {
        // SendRequest blocks its thread, while the guard answers from this thread's event loop. On
        // one thread the two would wait for each other.
        std::atomic<bool> done = false;
        std::thread thread([&] {
            client();
            // Reached even when an assertion fails in the client, because that returns from the
            // client's own lambda only.
            done = true;
        });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Joining also makes what the client wrote to the test's variables readable here.
        thread.join();
    }

    fs::path run_;
    std::unique_ptr<InstanceGuard> server_;
    int handled_ = 0;
    // Set by the handler, which runs on the test's thread, so the tests can poll it without a
    // lock.
    std::shared_ptr<ControlChannel> kept_;
};

TEST_F(GuardRequestTest, SameUserGetsTheReplyEvenWhenPutOffAndABadVersionARefusal) {
    std::optional<control::Reply> reply;
    WhileServing([&] {
        // Never calls Acquire; this guard only finds the socket by its name and sends.
        InstanceGuard client("control test");
        reply = client.SendRequest({{"list", "--json"}}, 5000);
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    // The answer comes from the second call of the handler, so a request put off is not lost and
    // needs no second sending.
    EXPECT_EQ(reply->out, "list\n");

    QByteArray answer;
    WhileServing([&] {
        // A bare socket, since the header must carry a version that SendRequest would not write.
        // The client reads until the guard closes the connection or two seconds pass in silence.
        QLocalSocket socket;
        socket.connectToServer(server_->SocketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(QByteArray::fromStdString(Header(7, 0)));
        while (socket.waitForReadyRead(2000)) answer += socket.readAll();
    });
    const FrameResult frame = control::ReadFrame(answer.toStdString(), control::kReplyTag);
    ASSERT_EQ(frame.state, FrameResult::State::Complete);
    std::string error;
    const auto refusal = control::DecodeReply(frame.payload, error);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 1);
    EXPECT_NE(refusal->err.find("version 7"), std::string::npos);
    // Both calls belong to the first request. The refused one never reached the handler.
    EXPECT_EQ(handled_, 2);
}

TEST_F(GuardRequestTest, EventsReachOnlyAClientThatTakesThemBeforeTheReply) {
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes);
        std::vector<std::string> seen;
        std::optional<control::Reply> reply;
        WhileServing([&] {
            InstanceGuard client("control test");
            control::Request request{{"events"}};
            // The handler sends its events in both rounds. This flag alone decides whether they go
            // out to the client.
            request.events = takes;
            // Runs during SendRequest on the client's thread; seen is read only after that thread
            // has been joined.
            reply = client.SendRequest(request, 5000, [&](const control::Event& event) {
                seen.push_back(event.kind == control::Event::Kind::Line
                                   ? event.line
                                   : std::to_string(event.value) + "/" +
                                         std::to_string(event.maximum));
            });
        });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->out, "events\n");
        // A progress event is noted as value/maximum, so 5 of 10 gives "5/10". The order also
        // shows that the events arrive as they were sent.
        const std::vector<std::string> expected =
            takes ? std::vector<std::string>{"first", "5/10"} : std::vector<std::string>{};
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(GuardRequestTest, AKeptChannelRepliesLaterAndAStoppedClientLeavesIt) {
    std::optional<control::Reply> reply;
    std::vector<std::string> seen;
    std::atomic<bool> stop = false;
    std::atomic<bool> done = false;
    // Started by hand instead of through WhileServing, because this thread has to act on the
    // channel while the client waits.
    std::thread client([&] {
        InstanceGuard guard("control test");
        control::Request request{{"keep"}};
        request.events = true;
        // The last argument lets the client give up. It stays false in this half, so the reply
        // ends the wait.
        reply = guard.SendRequest(
            request, 0, [&](const control::Event& event) { seen.push_back(event.line); },
            [&] { return stop.load(); });
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The handler puts the first call off, so the channel appears only with the second one, and
    // the event loop must run until then.
    while (!kept_ && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(kept_);
    EXPECT_TRUE(kept_->Send({control::Event::Kind::Line, "later"}));
    // Ends the exchange. From here on Send reports failure and the client sees nothing more.
    kept_->Finish({3, "done\n", {}});
    EXPECT_FALSE(kept_->Send({control::Event::Kind::Line, "after the reply"}));
    // The loop keeps running so that the event and the reply can reach the client.
    while (!done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    ASSERT_TRUE(reply);
    // 3 comes from Finish; the handler itself returned 0.
    EXPECT_EQ(reply->status, 3);
    EXPECT_EQ(seen, std::vector<std::string>{"later"});

    // A client that stops waiting leaves; the channel then reports it closed.
    kept_.reset();
    // Both are emptied, so that the wait below sees the new channel and a leftover reply cannot
    // pass for a new one.
    reply.reset();
    std::thread leaving([&] {
        InstanceGuard guard("control test");
        control::Request request{{"keep"}};
        request.events = true;
        reply = guard.SendRequest(request, 0, {}, [&] { return stop.load(); });
    });
    // The clock still runs from the first half, so 20 seconds is the limit for both halves
    // together.
    while (!kept_ && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(kept_);
    // Set only once the channel is kept, so the client leaves a request that the handler has
    // already accepted.
    stop = true;
    leaving.join();
    EXPECT_FALSE(reply);
    // The guard learns of the closed connection only while events are processed.
    while (kept_->Open() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(kept_->Send({control::Event::Kind::Line, "gone"}));
}

// Both clients must be answered by EndRequests alone: one whose request was put off, and one whose
// request still lies in the socket.
TEST_F(GuardRequestTest, RequestsWaitingAtTheEndGetTheEndingReply) {
    const control::Reply ending{1, {}, "the program is ending\n"};
    // One request put off and waiting for its turn, one not yet taken from the socket.
    std::optional<control::Reply> waiting;
    std::thread first([&] { waiting = InstanceGuard("control test").SendRequest({{"a"}}, 60000); });
    QElapsedTimer clock;
    clock.start();
    // Stops as soon as the handler has put the first request off. The event loop is not run again
    // in this test, so there is no second call.
    while (handled_ == 0 && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(handled_, 1);
    std::atomic<bool> sent = false;
    QByteArray answer;
    // A bare socket, because the test has to know when the request has been written, which
    // SendRequest would not tell.
    std::thread second([&] {
        QLocalSocket socket;
        socket.connectToServer(server_->SocketPath());
        if (!socket.waitForConnected(30000)) return;
        socket.write(QByteArray::fromStdString(
            control::WriteFrame(control::kRequestTag, control::EncodeRequest({{"b"}}))));
        sent = socket.waitForBytesWritten(30000);
        while (socket.waitForReadyRead(30000)) answer += socket.readAll();
    });
    // Sleeps instead of processing events on purpose: the guard must not take the second request
    // from the socket yet.
    while (!sent && clock.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(sent);

    // Has to send both replies before it returns, since the joins below block this thread and no
    // event loop would finish the job.
    server_->EndRequests(ending);
    first.join();
    second.join();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->err, ending.err);
    const FrameResult frame = control::ReadFrame(answer.toStdString(), control::kReplyTag);
    ASSERT_EQ(frame.state, FrameResult::State::Complete);
    std::string error;
    EXPECT_EQ(control::DecodeReply(frame.payload, error)->err, ending.err);
    // Neither was carried out.
    EXPECT_EQ(handled_, 1);
}

// The socket is opened to everyone here, so only the peer check stands in the way.
TEST_F(GuardRequestTest, RequestFromAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Other users may pass through the folder but not list it, which is enough to reach a socket
    // whose path is known.
    ASSERT_EQ(::chmod(run_.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(server_->SocketPath().toLocal8Bit().constData(), 0777), 0);
    const std::string path = server_->SocketPath().toStdString();
    // The path and the frame are prepared before the fork, so the child has little left to do but
    // make system calls.
    const std::string frame =
        control::WriteFrame(control::kRequestTag, control::EncodeRequest({{"list"}}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit in every branch, so it runs none of the parent's cleanup and
    // reports through its exit code. The group is changed before the user, because without root's
    // user id the group could no longer be changed.
    if (child == 0) {
        // 3: could not become the other user, 2: could not connect, 1: a reply came, 0: refused.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the address was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        (void)::write(fd, frame.data(), frame.size());
        // read waits for the guard: a byte means that it answered, while the end of the stream
        // means it closed the connection without a word.
        char byte = 0;
        ::_exit(::read(fd, &byte, 1) > 0 ? 1 : 0);
    }
    // If the child has not ended in time, -1 stays here. WIFEXITED is false for it, so the test
    // fails instead of passing unnoticed.
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    // WNOHANG keeps the wait from blocking, as this thread must serve the socket at the same time.
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(WIFEXITED(status));
    // Codes 2 and 3 mean that the request was never made, which says nothing about the peer check.
    if (WEXITSTATUS(status) >= 2) GTEST_SKIP() << "the other user could not reach the socket";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The refusal comes before the handler, so the request was not even put off.
    EXPECT_EQ(handled_, 0);
}

}  // namespace
}  // namespace vt
