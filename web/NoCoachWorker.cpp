// The page has no threads, so no coach: the computer table shows no Hint or Undo and the result
// banner no Review (a std::thread started here would abort the page).
#include "match/CoachWorker.h"

namespace gridlark::match {

struct CoachWorker::Shared {};

bool CoachWorker::available() { return false; }

bool CoachWorker::start(Task, std::function<void()>) { return false; }

void CoachWorker::stop() { running_ = false; }

}  // namespace gridlark::match
