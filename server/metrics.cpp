#include "server/metrics.h"

#include <cmath>
#include <cstdio>

namespace gridlark::server {

Histogram::Histogram(std::vector<double> bounds)
    : bounds_(std::move(bounds)), buckets_(new std::atomic<uint64_t>[bounds_.size() + 1]) {
    for (size_t i = 0; i <= bounds_.size(); ++i) buckets_[i].store(0, std::memory_order_relaxed);
}

void Histogram::observe(double seconds) {
    size_t i = 0;
    while (i < bounds_.size() && seconds > bounds_[i]) ++i;
    buckets_[i].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    sumNanos_.fetch_add(static_cast<uint64_t>(std::max(0.0, seconds) * 1e9), std::memory_order_relaxed);
}

Histogram::Reading Histogram::read() const {
    Reading r;
    r.bounds = bounds_;
    uint64_t running = 0;
    for (size_t i = 0; i <= bounds_.size(); ++i) {
        running += buckets_[i].load(std::memory_order_relaxed);
        r.cumulative.push_back(running);
    }
    // The count is the buckets' sum, so a scrape never shows +Inf below the count.
    r.count = running;
    r.sum = static_cast<double>(sumNanos_.load(std::memory_order_relaxed)) / 1e9;
    return r;
}

std::string formatMetricValue(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[48];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void MetricsText::head(const char* name, const char* type, const char* help) {
    text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void MetricsText::counter(const char* name, const char* help, uint64_t value) {
    head(name, "counter", help);
    text_ += std::string(name) + " " + std::to_string(value) + "\n";
}

void MetricsText::gauge(const char* name, const char* help, double value) {
    head(name, "gauge", help);
    text_ += std::string(name) + " " + formatMetricValue(value) + "\n";
}

void MetricsText::labelled(const char* name, const char* type, const char* help, const char* label,
                           const std::vector<std::pair<std::string, double>>& values) {
    head(name, type, help);
    // Label values here are our own words and numbers; nothing a client sent.
    for (const auto& [key, value] : values)
        text_ += std::string(name) + "{" + label + "=\"" + key + "\"} " + formatMetricValue(value) + "\n";
}

void MetricsText::histogram(const char* name, const char* help, const Histogram::Reading& r) {
    head(name, "histogram", help);
    for (size_t i = 0; i < r.cumulative.size(); ++i) {
        std::string le = i < r.bounds.size() ? formatMetricValue(r.bounds[i]) : "+Inf";
        text_ += std::string(name) + "_bucket{le=\"" + le + "\"} " + std::to_string(r.cumulative[i]) + "\n";
    }
    text_ += std::string(name) + "_sum " + formatMetricValue(r.sum) + "\n";
    text_ += std::string(name) + "_count " + std::to_string(r.count) + "\n";
}

}  // namespace gridlark::server
