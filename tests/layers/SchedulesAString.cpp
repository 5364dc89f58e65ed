// A behaviour that hands a delayed call a std::string: the call keeps its text as a view until
// it runs, and the string would be gone by then. The build must refuse it.
#include "platform/Describe.h"

#include <string>

namespace hop {

struct Scorer : Behaviour {
    void Report(std::string board) { (void)board; }
    void start() override {
        const std::string board = "leaderboard_quibbetz_rank";
        schedule(&Scorer::Report, 1.0f, board);
    }
    static void describe(Describe<Scorer>& d) { d.name("Scorer").operation("Report", &Scorer::Report); }
};

void describeScorer(Description& d) {
    Describe<Scorer> describe(d);
    Scorer::describe(describe);
}

}  // namespace hop
