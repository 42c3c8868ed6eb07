/*
 * Turns a family, a seed and a padding count into a graph of clients and host steps. The family
 * first lays down who provides and requires what, then noise disturbs some clients and adds twins,
 * and finally the steps set the order of registration, declaration and resolution. Every random
 * choice draws from one generator, so one more or one fewer draw shifts all the choices behind it
 * and changes the graphs of existing seeds.
 */
#include "random_graph.h"

#include <algorithm>
#include <random>

namespace
{

// The two sizes only have to differ: a declaration with the second does not match one with the
// first.
const int kTableSize = 8;
const int kWrongSize = 12;
// An API index that no client provides.
const int kUnmet = 99;

class CGraphMaker
{
public:
    // The minor names are drawn before anything else, one for each slot, so that providers and
    // requirers of an API can agree on its name through Minor.
    CGraphMaker(EGraphFamily family, uint32_t seed) : mFamily(family), mRandom(seed)
    {
        for (int i = 0; i < 8; i++)
            mMinors.push_back(Pick({"x", "y", ""}));
    }

    Graph Make(int padding)
    {
        // Counts the clients besides the host: 2 to 21 for fans, 2 to 9 otherwise. They take the
        // indexes 1 to count, well below kUnmet.
        int count = 2 + Below(family() == FAMILY_FAN ? 20 : 8);
        for (int i = 0; i <= count; i++)
            mGraph.clients.push_back(NewClient());
        switch (mFamily)
        {
        case FAMILY_CHAIN:
            for (int i = 1; i <= count; i++)
            {
                Provide(i, i);
                if (i < count)
                    Require(i, i + 1);
            }
            Require(0, 1);
            break;
        // With 7 clients there are two diamonds, 1-2-3-4 and 4-5-6-7, and client 4 provides its
        // API twice, once as a bottom and once as a top. With fewer than 4 the loop adds none and
        // the host's requirement stands alone.
        case FAMILY_DIAMOND:
            // Top requires both sides, both sides require the bottom; the
            // bottom of one diamond is the top of the next.
            for (int top = 1; top + 3 <= count; top += 3)
            {
                Provide(top, top);
                Provide(top + 1, top + 1);
                Provide(top + 2, top + 2);
                Provide(top + 3, top + 3);
                Require(top, top + 1);
                Require(top, top + 2);
                Require(top + 1, top + 3);
                Require(top + 2, top + 3);
            }
            Require(0, 1);
            break;
        case FAMILY_FAN:
            for (int i = 1; i <= count; i++)
            {
                Provide(i, i);
                Require(0, i);
            }
            // Fan-in: every provider needs one more, the last client's.
            if (Chance(50))
            {
                // Stops before the last client, which would otherwise require its own API.
                for (int i = 1; i < count; i++)
                    Require(i, count);
            }
            break;
        case FAMILY_CYCLE:
            for (int i = 1; i <= count; i++)
            {
                Provide(i, i);
                // Wraps around at the end: with 3 clients, 1 requires 2, 2 requires 3 and 3
                // requires 1.
                Require(i, i % count + 1);
            }
            Require(0, 1);
            break;
        // Managers and late declarations share a loose graph. Providers pick their API at random,
        // so one may have several providers and another none, and a client may require what it
        // provides itself.
        default:
            for (int i = 1; i <= count; i++)
                Provide(i, Below(count) + 1);
            for (int i = 0; i <= count; i++)
            {
                for (int edges = Below(3); edges > 0; edges--)
                    Require(i, Below(count) + 1);
            }
            break;
        }
        // Noise comes after the edges because it alters declarations already made, and the steps
        // come last because they must cover the twins that noise appends. The graph accumulates in
        // the member, so a maker is good for one call.
        AddNoise(count);
        AddSteps(padding);
        return mGraph;
    }

private:
    EGraphFamily family() const { return mFamily; }
    int Below(int n) { return (int)(mRandom() % (uint32_t)n); }
    bool Chance(int percent) { return Below(100) < percent; }
    const char* Pick(std::initializer_list<const char*> choices) { return choices.begin()[Below((int)choices.size())]; }
    std::string Major(int api) { return "a" + std::to_string(api); }
    std::string Minor(int api) { return mMinors[api % mMinors.size()]; }
    int Size() { return Chance(2) ? kWrongSize : kTableSize; }

    // The braces zero the flags and counts. The marks need -1 for "none", since 0 is the host and
    // also a valid descriptor index.
    ClientDecl NewClient()
    {
        ClientDecl client = {};
        client.markClient = -1;
        client.markApi = -1;
        return client;
    }
    EWhen When()
    {
        int late = mFamily == FAMILY_LATE ? 50 : 6;
        if (!Chance(late))
            return WHEN_CONSTRUCTED;
        // Relies on the order of EWhen: the five values from WHEN_ENUMERATED to WHEN_BETWEEN are
        // consecutive.
        return (EWhen)(WHEN_ENUMERATED + Below(5));
    }
    void Provide(int client, int api)
    {
        // Mostly the agreed name of the API, so that edges usually match. A few providers take a
        // stray one, among them "z", which Minor does not give.
        std::string minor = Chance(10) ? "*" : Chance(3) ? Pick({"x", "y", "", "z"}) : Minor(api);
        mGraph.clients[client].apis.push_back({When(), VNX_PROVIDE, Major(api), minor, Size(), Chance(30)});
    }
    void Require(int client, int api)
    {
        std::string minor = Chance(50) ? "*" : Chance(4) ? Pick({"x", "y", ""}) : Minor(api);
        mGraph.clients[client].apis.push_back({When(), VNX_REQUIRE, Major(api), minor, Size(), false});
    }

    void AddNoise(int count)
    {
        int managers = mFamily == FAMILY_MANAGERS ? 60 : 8;
        for (int i = 0; i <= count; i++)
        {
            // The reference stays valid through Require below, which grows the client's own list
            // and not the list of clients.
            ClientDecl& client = mGraph.clients[i];
            if (Chance(3))
                Require(i, kUnmet);
            if (i > 0 && Chance(4))
                client.refuseRequests = true;
            if (i > 0 && Chance(6))
                client.activationRefusals = Chance(40) ? -1 : 1 + Below(2);
            if (Chance(mFamily == FAMILY_MANAGERS ? 25 : 4))
            {
                // Both are drawn without looking at the target, so the mark may name the client
                // itself or a descriptor it does not have.
                client.markClient = Below(count + 1);
                client.markApi = Below(3);
            }
            if (Chance(managers))
                client.managers.push_back(NewManager(count));
        }
        // A provider whose first declaration of an API has the wrong size and
        // which declares it again, rightly, while it is being tried.
        if (mFamily == FAMILY_LATE)
        {
            for (int i = 1; i <= count; i++)
            {
                ClientDecl& client = mGraph.clients[i];
                if (client.apis.empty() || client.apis[0].type != VNX_PROVIDE || !Chance(30))
                    continue;
                // Copied before the size is spoiled, and by value, since push_back may move the
                // list.
                ApiDecl again = client.apis[0];
                client.apis[0].size = kWrongSize;
                again.when = Chance(70) ? WHEN_ACTIVATING : WHEN_REQUESTED;
                client.apis.push_back(again);
            }
        }
        // Twins: a second provider of some API, before or behind the first
        // (the order of registration decides), often held up itself.
        for (int twins = Below(3); twins > 0; twins--)
        {
            mGraph.clients.push_back(NewClient());
            // An index instead of a reference, and added after the loop above, so twins get no
            // noise beyond what is set here.
            int twin = (int)mGraph.clients.size() - 1;
            Provide(twin, Below(count) + 1);
            if (Chance(50))
                Require(twin, Chance(50) ? kUnmet : Below(count) + 1);
            if (Chance(20))
                mGraph.clients[twin].activationRefusals = -1;
        }
    }
    ManagerDecl NewManager(int count)
    {
        int api = Below(count) + 1;
        ManagerDecl manager = {(EManagerKind)Below(MANAGER_BASE + 1), Major(api), "", Size()};
        // Each name is preceded by one or two blanks, so the list starts with a blank and its gaps
        // vary, as in " x  y". An empty name leaves just its blanks.
        for (int names = 1 + Below(2); names > 0; names--)
            manager.minors += std::string(Chance(30) ? "  " : " ") + (Chance(70) ? Minor(api) : Pick({"x", "y", "z", "*"}));
        return manager;
    }

    void AddSteps(int padding)
    {
        // Taken before the padding is appended: with 10 clients, the pads get the indexes 10, 11
        // and so on, and the draws below stay within the graph's own clients.
        int clients = (int)mGraph.clients.size();
        for (int i = 0; i < padding; i++)
        {
            ClientDecl pad = NewClient();
            bool useful = Chance(25);
            // The minor name "pad" is not among those the graph draws, so a useful pad can only
            // meet a requirement for "*".
            pad.apis.push_back({WHEN_CONSTRUCTED, VNX_PROVIDE, useful ? Major(1 + Below(clients)) : "pad" + std::to_string(i),
                                useful ? "pad" : "", kTableSize, false});
            mGraph.clients.push_back(pad);
            Register(clients + i);
        }
        std::vector<int> order;
        // The host is registered in about a third of the graphs. The other clients are each left
        // out now and then, which leaves their APIs without that provider.
        for (int i = Chance(30) ? 0 : 1; i < clients; i++)
        {
            if (i == 0 || Chance(97))
                order.push_back(i);
        }
        std::shuffle(order.begin(), order.end(), mRandom);
        // Some clients come only after the first resolution.
        size_t later = order.size() > 2 && Chance(25) ? order.size() - 1 - Below(2) : order.size();
        // With 6 clients in the order, one or two may be held back, so 4 or 5 are registered here.
        // At least one is registered whenever the order is not empty.
        for (size_t i = 0; i < later; i++)
            Register(order[i]);
        // Registers a client a second time, to cover duplicates.
        if (Chance(4) && !order.empty())
            Register(order[0]);
        mGraph.steps.push_back({STEP_RESOLVE, 0, WHEN_CONSTRUCTED});
        // Clients held back force a second round; without them, more than half of the graphs end
        // after one resolution and their WHEN_BETWEEN declarations get no step.
        if (later == order.size() && !Chance(40))
            return;
        for (int i = 0; i < clients; i++)
            mGraph.steps.push_back({STEP_DECLARE, i, WHEN_BETWEEN});
        for (size_t i = later; i < order.size(); i++)
            Register(order[i]);
        mGraph.steps.push_back({STEP_RESOLVE, Chance(70) ? 0 : Below(clients), WHEN_CONSTRUCTED});
    }
    void Register(int client)
    {
        mGraph.steps.push_back({STEP_REGISTER, client, WHEN_CONSTRUCTED});
        mGraph.steps.push_back({STEP_DECLARE, client, WHEN_REGISTERED});
    }

    EGraphFamily mFamily;
    std::mt19937 mRandom;
    std::vector<std::string> mMinors;
    Graph mGraph;
};

} // namespace

const char* FamilyName(EGraphFamily family)
{
    // Indexed by the enum, so the names must keep its order. FAMILY_COUNT itself is out of range,
    // and a new family without a name would yield a null pointer.
    static const char* const names[FAMILY_COUNT] = {"Chains", "Diamonds", "Fans", "Cycles", "Managers", "Late"};
    return names[family];
}

Graph MakeRandomGraph(EGraphFamily family, uint32_t seed, int padding)
{
    return CGraphMaker(family, seed).Make(padding);
}
