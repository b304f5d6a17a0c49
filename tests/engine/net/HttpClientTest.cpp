#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/TaskQueue.h"

using namespace eng;

namespace {

// Requests the transport took and has not answered yet. It may outlive the transport, as a
// worker thread still busy with a transfer would.
class Backlog {
public:
    void add(HttpRequestData request, std::function<void(HttpResponse)> done) {
        std::lock_guard lock(_mutex);
        _jobs.push_back({std::move(request), std::move(done)});
    }
    // Answers everything asked so far, each from a new thread, and waits for them.
    void answerAll() {
        std::vector<Job> jobs;
        {
            std::lock_guard lock(_mutex);
            // Takes the jobs out under the lock and then lets go of it. The workers need the same
            // mutex, so holding it until the joins would deadlock.
            jobs.swap(_jobs);
        }
        std::vector<std::thread> threads;
        for (auto& j : jobs)
            threads.emplace_back([job = std::move(j), this] {
                HttpResponse r;
                r.succeeded = true;
                r.statusCode = 200;
                r.body = "echo " + job.request.url;
                {
                    // Several workers append here at once. The lock ends before done() is called,
                    // so no foreign code runs while it is held.
                    std::lock_guard lock(_mutex);
                    answeredOn.push_back(std::this_thread::get_id());
                }
                job.done(std::move(r));
            });
        // Once all are joined, a test can read answeredOn without the lock.
        for (auto& t : threads) t.join();
    }
    std::vector<std::thread::id> answeredOn;

private:
    struct Job {
        HttpRequestData request;
        std::function<void(HttpResponse)> done;
    };
    std::mutex _mutex;
    std::vector<Job> _jobs;
};

class ThreadedTransport : public HttpTransport {
public:
    explicit ThreadedTransport(std::shared_ptr<Backlog> backlog) : _backlog(std::move(backlog)) {}
    void perform(HttpRequestData request, std::function<void(HttpResponse)> done) override {
        // Never calls done itself, so a request stays open until the test answers it.
        _backlog->add(std::move(request), std::move(done));
    }

private:
    std::shared_ptr<Backlog> _backlog;
};

class HttpClientTest : public ::testing::Test {
protected:
    RefPtr<HttpRequest> request(const std::string& url) {
        auto r = HttpRequest::create();
        r->data.url = url;
        r->tag = url;
        // Writes "tag -> body" or "tag -> error", with the url as the tag, so one line shows which
        // request got which answer.
        r->callback = [this](HttpRequest* req, const HttpResponse& response) {
            answers.push_back(req->tag + " -> " + (response.succeeded ? response.body : response.error));
            callbackThreads.push_back(std::this_thread::get_id());
        };
        return r;
    }

    std::unique_ptr<HttpTransport> transport() { return std::make_unique<ThreadedTransport>(backlog); }

    // Belongs to the fixture and so outlives the clients in the test bodies, which keep its
    // address.
    TaskQueue queue;
    std::shared_ptr<Backlog> backlog = std::make_shared<Backlog>();
    std::vector<std::string> answers;
    std::vector<std::thread::id> callbackThreads;
};

// Even a failure known at once is not reported from inside send(). It waits for the drain like any
// other answer, and the request counts as pending until then.
TEST_F(HttpClientTest, WithoutANetworkEveryRequestFailsAtTheNextDrain) {
    HttpClient client(&queue, nullptr);
    client.send(request("http://a").get());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(client.pendingCount(), 1u);
    queue.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"http://a -> no network"}));
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, AnswersFromWorkerThreadsAreHandedOverOnTheMainThread) {
    HttpClient client(&queue, transport());
    client.send(request("http://a").get());
    client.send(request("http://b").get());
    backlog->answerAll();
    EXPECT_TRUE(answers.empty()) << "nothing before the drain";
    queue.drain();
    // Only the number is checked, because the two workers may finish in either order.
    ASSERT_EQ(answers.size(), 2u);
    for (auto id : callbackThreads) EXPECT_EQ(id, std::this_thread::get_id());
    for (auto id : backlog->answeredOn) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ARequestIsDeliveredAfterItsRequesterLetGoOfIt) {
    HttpClient client(&queue, transport());
    {
        // The test's only reference ends with this block, so the request lives on through the
        // client alone.
        auto r = request("http://dropped");
        client.send(r.get());
    }
    backlog->answerAll();
    queue.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"http://dropped -> echo http://dropped"}));
}

TEST_F(HttpClientTest, ATransportThatNeverAnswersLeavesTheRequestPending) {
    HttpClient client(&queue, transport());
    client.send(request("http://slow").get());
    queue.drain();
    queue.drain();
    EXPECT_EQ(client.pendingCount(), 1u);
    EXPECT_TRUE(answers.empty());
}

// The transport still answers after the cancel. That answer must reach no callback, and must leave
// nothing pending.
TEST_F(HttpClientTest, ACancelledRequestIsAnsweredToNoOne) {
    HttpClient client(&queue, transport());
    auto r = request("http://a");
    client.send(r.get());
    client.cancel(r.get());
    backlog->answerAll();
    queue.drain();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, AnAnswerThatComesAfterTheClientIsGoneIsDropped) {
    auto client = std::make_unique<HttpClient>(&queue, transport());
    client->send(request("http://late").get());
    // The transport goes with the client, but the backlog still holds the done function. Calling
    // it now must not reach the destroyed client.
    client.reset();
    backlog->answerAll();
    queue.drain();
    EXPECT_TRUE(answers.empty());
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest) {
    HttpClient client(&queue, nullptr);
    auto first = request("http://first");
    first->callback = [&](HttpRequest*, const HttpResponse&) {
        answers.push_back("first");
        client.send(request("http://second").get());
    };
    client.send(first.get());
    queue.drain();
    // The second request was sent from inside the first drain. This one makes sure it gets its
    // turn.
    queue.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "http://second -> no network"}));
}

TEST_F(HttpClientTest, FormEncodingEscapesKeysAndValues) {
    EXPECT_EQ(HttpRequest::formEncode({{"a", "1"}, {"b c", "two words&more=x"}}),
              "a=1&b%20c=two%20words%26more%3Dx");
    // Encoding works on bytes: the two UTF-8 bytes of one letter become two escapes with capital
    // hex digits, while the four marks before them stay as they are.
    EXPECT_EQ(HttpRequest::urlEncode("-_.~\xc3\xa9"), "-_.~%C3%A9");
}

}  // namespace
