// One headless game client playing duels through the real server, for the two-process duel tests:
// it logs in, searches, loads, exchanges snapshots of a scripted board and follows the duel
// controller to the verdict, the rematches its plan asks for, and the end. What happens is written
// to the standard output, one line per step, flushed at once, so that a test can read it (and kill
// the process at a given step).
//
// Usage: duel_client dir=<writable directory> url=<server> name=<nickname> plan=<outcomes>
//                    [limit=<seconds>] [bot=<seconds>] [big=1]
// plan: one word per round, "win" (play until the opponent concedes or goes silent) or "lose"
// (concede after a few of the opponent's snapshots); after the last round the client leaves.
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Config.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/CurlHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "online/CommandsDispatcher.h"
#include "online/DuelController.h"
#include "online/OnlineConnector.h"
#include "support/UserData.h"
#include "sx/common/Split.h"

namespace {

void say(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    std::string text(line, static_cast<size_t>(std::max(0, length)));
    text += '\n';
    // One unbuffered write puts the line out before the next step begins, so it is not lost if the
    // process is killed. If the output cannot be written, the client exits at once with code 4.
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(4);
}

// These words are part of the output that a test reads. The switch has no default, so a compiler
// that checks enum switches can point out a phase added without a word.
const char* phaseName(DuelController::Phase phase) {
    using P = DuelController::Phase;
    switch (phase) {
        case P::idle:
            return "idle";
        case P::searching:
            return "searching";
        case P::loading:
            return "loading";
        case P::waiting:
            return "waiting";
        case P::playing:
            return "playing";
        case P::verdict:
            return "verdict";
        case P::finished:
            return "finished";
        case P::left:
            return "left";
    }
    return "?";
}

// The local board of the script: a few towers and creeps that change with every snapshot.
GameBoardState boardState(int round, unsigned tick, bool big, int state) {
    GameBoardState s;
    s.sessionid = round;
    // Values follow from the tick alone, so two runs send the same board: tick 7 gives health 18,
    // 107 gears and a score of 70. Health moves between 16 and 20 and does not reach 0.
    s.health = 20 - tick % 5;
    s.gears = 100 + tick;
    s.score = tick * 10;
    s.state = state;
    const unsigned creeps = big ? 120 : 6;
    for (unsigned i = 0; i < creeps; ++i) {
        s.creeps.push_back({"creep_" + std::to_string(i % 4), 100 + i, 50.0f + static_cast<float>(tick), 1.0f,
                            static_cast<int>(i % 3), i % 2, tick % 20, 0.25f});
    }
    s.towers.push_back({"tower_archer", {100, 200}, 1, tick % 3});
    // A one-off event at ticks 1, 5, 9 and so on. Its number stays 0 because the dispatcher
    // numbers events when it sends them.
    if (tick % 4 == 1) s.bonusitems.push_back({"bomb", {10, 20}, 0});
    s.incID();
    return s;
}

}  // namespace

// Exit codes: 0 when the script came to its end, 2 for missing arguments, 3 when time ran out.
// After set-up, everything happens inside the director's main loop, whose callbacks change the
// local variables below.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Splits at the first "=", so a value such as a url may contain more of them. Words
        // without "=" are ignored.
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) args[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
    // Indexing the map adds an empty entry for a missing key, so missing and empty are treated
    // alike here. That is also why the optional settings further down are tested with count().
    if (args["dir"].empty() || args["url"].empty() || args["plan"].empty()) {
        std::fprintf(
            stderr, "usage: duel_client dir=DIR url=URL name=NAME plan=win,lose [limit=S] [bot=S] [big=1]\n");
        return 2;
    }
    std::vector<std::string> plan;
    sx::split(plan, args["plan"], ',');
    const bool big = args["big"] == "1";
    eng::setLogSink([](const std::string& line) {
        // Lines that begin with "s: " or "r: " are left out; the others go to the error stream,
        // which keeps the standard output for the steps that a test reads.
        if (line.rfind("s: ", 0) != 0 && line.rfind("r: ", 0) != 0)
            std::fprintf(stderr, "%s\n", line.c_str());
    });

    auto* director = eng::Director::getInstance();
    director->setClock(std::make_unique<eng::SystemClock>());
    director->getHttpClient()->setTransport(std::make_unique<eng::CurlHttpTransport>());
    // Set before the user data is reloaded, so that the reload works with this client's own
    // directory.
    eng::FileUtils::getInstance()->setWritablePath(args["dir"]);
    UserData::shared().reload();
    const std::string limit = args.count("limit") ? args["limit"] : "2";
    const std::string bot = args.count("bot") ? args["bot"] : "30";
    Config::shared().loadFromText("<config><multiplayerServerURL>" + args["url"] +
                                  "</multiplayerServerURL><online_frequencyGameUpdate>0.2"
                                  "</online_frequencyGameUpdate><online_disconnectGameDuration>" +
                                  limit + "</online_disconnectGameDuration><online_runbot_duration>" + bot +
                                  "</online_runbot_duration></config>");

    auto& connector = OnlineConnector::shared();
    auto& dispatcher = CommandsDispatcher::shared();
    bool done = false;
    bool exchanging = false;
    unsigned tick = 0;
    unsigned heard = 0;
    float sinceSnapshot = 0;
    float playing = 0;
    int outcome = 0;
    // Negative means that no leave is planned; from 0 up it is the time left before leaving.
    float leaving = -1;

    DuelController::Callbacks callbacks;
    // The callbacks are made before the controller that they call, so they reach it through this
    // pointer. It is set right after the controller is built and before the login starts.
    DuelController* duel = nullptr;
    callbacks.phase = [&](DuelController::Phase phase) {
        say("phase %s", phaseName(phase));
        // The scripted board has nothing to load, so the phase is confirmed at once.
        if (phase == DuelController::Phase::loading) duel->loaded();
        if (phase != DuelController::Phase::playing && phase != DuelController::Phase::verdict &&
            exchanging) {
            // The exchange goes on through playing and verdict and ends with any other phase. The
            // flag keeps a duel with the bot, which opens no session, from breaking one.
            dispatcher.breakSession();
            exchanging = false;
        }
    };
    callbacks.searchPoll = [&](bool ok) {
        if (ok) say("paired %s", connector.getOpponentNickname().c_str());
    };
    callbacks.duelStarted = [&](bool withBot, int round) {
        say("duel %s game %d round %d", withBot ? "bot" : "online", connector.getGameId(), round);
        // A rematch runs in the same process, so the counters and the outcome of the previous
        // round must be cleared, or the new round would end at once.
        tick = heard = 0;
        sinceSnapshot = playing = 0;
        outcome = 0;
        if (!withBot) {
            dispatcher.startSession(GameBoardType::local, round);
            exchanging = true;
        }
    };
    callbacks.result = [&](const DuelController::Result& result) {
        say("result %s %s round %d", result.win ? "win" : "lose",
            result.confirmed ? "confirmed" : "unconfirmed", duel->round());
        // Rounds count from 0. With the plan "win,lose", round 0 gives 1, which is inside the
        // plan, so a rematch is asked for; round 1 gives 2 and the client leaves. A duel with the
        // bot is not repeated.
        const size_t next = static_cast<size_t>(duel->round()) + 1;
        if (duel->withBot() || next >= plan.size()) {
            leaving = 0.5f;
        } else {
            duel->pressRematch();
        }
    };
    callbacks.opponentAction = [&](FinishAction action) {
        say("opponent %s", std::string(toWire(action)).c_str());
    };
    callbacks.rematch = [&](int round) { say("rematch %d", round); };
    DuelController controller(100, callbacks);
    duel = &controller;

    connector.checkUserInfo();
    connector.setPlayerName(args["name"]);
    connector.onLogin.add(100, [&](bool ok, int id) {
        say("login %s %d", ok ? "ok" : "failed", id);
        // The search needs a login, so it starts from this callback. If either fails there is
        // nothing more to play and the main loop ends.
        if (!ok || !controller.startSearch()) done = true;
    });
    connector.login();

    using clock = std::chrono::steady_clock;
    // A limit in real time for the whole run, rematches included, so that a stuck duel cannot hold
    // up the test.
    const auto until = clock::now() + std::chrono::seconds(90);
    auto last = clock::now();
    while (!done && clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        director->mainLoop(dt);
        if (leaving >= 0) {
            leaving -= dt;
            if (leaving < 0) {
                controller.leave();
                // Long enough for the break to reach the server.
                for (int i = 0; i < 40; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    director->mainLoop(0.01f);
                }
                done = true;
            }
            // No snapshots are sent or read while the client waits to leave.
            continue;
        }
        if (controller.phase() != DuelController::Phase::playing) continue;
        playing += dt;
        // A round past the end of the plan repeats its last word instead of reading outside the
        // list.
        const std::string& mine = plan[std::min(plan.size() - 1, static_cast<size_t>(controller.round()))];
        if (controller.withBot()) {
            // The bot sends no snapshots to react to, so the duel is ended as a win after half a
            // second, whatever the plan says.
            if (playing > 0.5f) controller.finish(1);
            continue;
        }
        sinceSnapshot += dt;
        const bool concede = mine == "lose" && heard >= 5;
        // A concession does not wait for the next 0.2 s slot: once five snapshots have been heard,
        // the one with state 2 goes out in this pass.
        if (sinceSnapshot >= 0.2f || concede) {
            sinceSnapshot = 0;
            dispatcher.sendState(boardState(controller.round(), tick++, big, concede ? 2 : 0));
        }
        GameBoardState received;
        // Several snapshots may have queued up since the last pass. The first result other than 0
        // is kept, and it is already seen from this side, so 1 means that this client won.
        while (dispatcher.recvState(received)) {
            controller.snapshotReceived();
            ++heard;
            if (received.state != 0 && outcome == 0) outcome = received.state;
            say("snapshot %u creeps %zu", heard, received.creeps.size());
        }
        // The client's own concession takes precedence over a result read in the same pass.
        // finish() comes after the last sendState because the change of phase can close the
        // session.
        if (concede) outcome = 2;
        if (outcome != 0) controller.finish(outcome);
    }
    say(done ? "done" : "timed out");
    // Releases the transport while main is still running instead of leaving it to the destruction
    // of static objects.
    director->getHttpClient()->setTransport(nullptr);
    return done ? 0 : 3;
}
