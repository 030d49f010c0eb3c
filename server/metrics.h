// The figures an operator scrapes: counters and gauges the loop (and the writer and
// registry threads) update with relaxed atomics, read by the admin listener's thread
// without a lock. One set per process.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gridlark::server {

class Counter {
public:
    void add(uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
    uint64_t value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> value_{0};
};

class Gauge {
public:
    void set(int64_t v) { value_.store(v, std::memory_order_relaxed); }
    int64_t value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> value_{0};
};

// Seconds in fixed buckets (upper bounds, ascending), as Prometheus keeps them.
class Histogram {
public:
    explicit Histogram(std::vector<double> bounds);
    void observe(double seconds);
    struct Reading {
        std::vector<double> bounds;
        std::vector<uint64_t> cumulative;  // one per bound, then +Inf
        uint64_t count = 0;
        double sum = 0;
    };
    Reading read() const;

private:
    std::vector<double> bounds_;
    std::unique_ptr<std::atomic<uint64_t>[]> buckets_;  // bounds_.size() + 1
    std::atomic<uint64_t> count_{0};
    std::atomic<uint64_t> sumNanos_{0};
};

// Prometheus text: each family with its HELP and TYPE lines.
class MetricsText {
public:
    void counter(const char* name, const char* help, uint64_t value);
    // One family with a label: {label="key"} value, for each pair.
    void labelled(const char* name, const char* type, const char* help, const char* label,
                  const std::vector<std::pair<std::string, double>>& values);
    void gauge(const char* name, const char* help, double value);
    void histogram(const char* name, const char* help, const Histogram::Reading& reading);
    const std::string& text() const { return text_; }

private:
    void head(const char* name, const char* type, const char* help);
    std::string text_;
};

std::string formatMetricValue(double value);

}  // namespace gridlark::server
