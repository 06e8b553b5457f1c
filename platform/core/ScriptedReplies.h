#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// For tests of code that asks the user through a replaceable responder: installs itself
// while it lives, records every request and hands out the queued replies in order.
// `settle` makes the answer from the request and the next reply, none when the queue is empty.
template <class Request, class Reply> class ScriptedReplies {
public:
    using Responder = std::function<Reply(const Request&)>;
    using Install = void (*)(Responder);
    using Settle = std::function<Reply(const Request&, std::optional<Reply>)>;

    ScriptedReplies(Install install, Settle settle) : m_install(install) {
        m_install([this, settle = std::move(settle)](const Request& request) {
            m_requests.push_back(request);
            std::optional<Reply> next;
            if (!m_replies.empty()) {
                next = std::move(m_replies.front());
                m_replies.pop_front();
            }
            return settle(request, std::move(next));
        });
    }
    ~ScriptedReplies() { m_install({}); }
    ScriptedReplies(const ScriptedReplies&) = delete;
    ScriptedReplies& operator=(const ScriptedReplies&) = delete;

    void queue(Reply reply) { m_replies.push_back(std::move(reply)); }
    const std::vector<Request>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    Install m_install;
    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
};
