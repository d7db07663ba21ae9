/*
 * Posts notifications by name and checks which observers hear them, in what order, and what
 * happens when an observer changes the list during delivery. Callbacks append to a shared log, so
 * one comparison covers both the calls made and their order.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"

using namespace eng;

namespace {

class Notifications : public EngineTest {
protected:
    // One instance serves the whole process, so what a test registers here is not local to it.
    NotificationCenter& center = NotificationCenter::instance();
    int a = 0, b = 0;  // observers by address
    std::vector<std::string> log;
};

TEST_F(Notifications, DeliversByNameAndSenderFilter) {
    RefPtr<Node> sender = Node::create();
    RefPtr<Node> other = Node::create();
    center.addObserver(&a, "pop", [&](Ref* o) { log.push_back(o == sender.get() ? "a:sender" : "a:other"); });
    center.addObserver(&b, "pop", [&](Ref*) { log.push_back("b"); }, sender.get());
    center.addObserver(&b, "other", [&](Ref*) { log.push_back("wrong name"); });
    // This sender fails b's filter, so only a hears it; the next post reaches both, in order of
    // registration.
    center.postNotification("pop", other.get());
    center.postNotification("pop", sender.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a:other", "a:sender", "b"}));
}

TEST_F(Notifications, DuplicateObserverIgnoredAndRemovalWorks) {
    center.addObserver(&a, "n", [&](Ref*) { log.push_back("a"); });
    // The same observer and name are already registered: the first callback stays and this one is
    // dropped.
    center.addObserver(&a, "n", [&](Ref*) { log.push_back("a again"); });
    center.postNotification("n");
    center.removeObserver(&a, "n");
    center.postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(Notifications, ChangesDuringAPostAreSafe) {
    center.addObserver(&a, "n", [&](Ref*) {
        log.push_back("a");
        center.removeAllObservers(&b);                                       // not called now
        center.addObserver(&a, "late", [&](Ref*) { log.push_back("late"); });  // may move storage
        center.removeObserver(&a, "n");                                      // itself
    });
    center.addObserver(&b, "n", [&](Ref*) { log.push_back("b"); });
    // Only a is called: it removes b before b's turn and then itself, so the second post finds
    // nobody. Its "late" registration survives, since the removal named only "n".
    center.postNotification("n");
    center.postNotification("n");
    center.postNotification("late");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

}  // namespace
