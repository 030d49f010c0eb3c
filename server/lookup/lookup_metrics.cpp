#include "server/lookup/lookup_metrics.h"

namespace gridlark::lookup {

void LookupMetrics::answered(int status, double seconds) {
    size_t i = 0;
    while (i < kStatuses.size() && kStatuses[i] != status) ++i;
    answers[i].add();
    answerSeconds.observe(seconds);
}

std::string lookupMetricsText(const LookupMetrics& m) {
    server::MetricsText t;
    std::vector<std::pair<std::string, double>> codes;
    for (size_t i = 0; i < LookupMetrics::kStatuses.size(); ++i)
        codes.push_back({std::to_string(LookupMetrics::kStatuses[i]), static_cast<double>(m.answers[i].value())});
    codes.push_back({"other", static_cast<double>(m.answers.back().value())});
    t.labelled("gridlark_lookup_answers_total", "counter", "Look-up answers by HTTP status.", "code", codes);
    t.gauge("gridlark_lookup_instances", "Live instances in the directory at the last look-up.",
            static_cast<double>(m.instancesSeen.value()));
    t.histogram("gridlark_lookup_answer_seconds", "Time to answer a look-up, the directory read included.",
                m.answerSeconds.read());
    t.gauge("gridlark_lookup_directory_away", "1 when Redis did not answer the last look-up.", m.directoryAway ? 1 : 0);
    return t.text();
}

}  // namespace gridlark::lookup
