// The login signatures seen lately, so one cannot be used again by another login: it covers
// only the timestamp and the name, so anybody who saw one could log in with it, as any account,
// for as long as the timestamp is accepted.
#pragma once
#include "server/room.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace gridlark::server {

class SignatureMemory {
public:
    // `grace`: another device may use a signature this soon after its first use (two players
    // of the same name whose clocks read the same second sign alike); `keep`: how long a
    // signature is remembered (the accepted clock skew on both sides); at most `capacity`
    // are held, the oldest forgotten first.
    SignatureMemory(double graceSeconds, double keepSeconds, size_t capacity);

    // True when this login may use the signature: never seen, seen from this same device (a
    // device that connects again within the second signs alike), or within the grace.
    bool admit(const std::string& signature, const std::string& deviceTokenHash, TimePoint now);
    size_t size() const { return seen_.size(); }

private:
    struct FirstUse {
        std::string deviceTokenHash;
        TimePoint when;
    };
    void forgetOld(TimePoint now);

    std::chrono::nanoseconds grace_;
    std::chrono::nanoseconds keep_;
    size_t capacity_;
    std::unordered_map<std::string, FirstUse> seen_;
    std::deque<std::pair<TimePoint, std::string>> order_;  // first uses, oldest first
};

}  // namespace gridlark::server
