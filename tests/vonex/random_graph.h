#ifndef RANDOM_GRAPH_H
#define RANDOM_GRAPH_H

#include <stdint.h>

#include <string>
#include <vector>

#include "vonex.h"

// A module graph as data: the clients, what each declares and when, how
// each behaves when the server calls it, and the steps a host takes (register,
// declare late, resolve). Made from a seed, so that the same graph can be
// built and played any number of times.

// When a declaration is made.
enum EWhen
{
    WHEN_CONSTRUCTED,  // before the client is registered
    WHEN_ENUMERATED,   // in EnumerateBuiltinInterfaces
    WHEN_REGISTERED,   // by the host, after registration
    WHEN_REQUESTED,    // in the client's first RequestAPI
    WHEN_ACTIVATING,   // in the client's first OnActivate
    WHEN_BETWEEN       // by the host, between two resolutions
};

struct ApiDecl
{
    EWhen when;
    EAPIType type;
    std::string major;
    std::string minor;
    int size;
    bool table; // a provided API with a table of its own
};

enum EManagerKind
{
    MANAGER_LIST,           // a list manager giving tables of its size
    MANAGER_LIST_NO_TABLES, // a list manager giving sizes but no tables
    MANAGER_FAMILY,         // a match manager requiring each provided API once
    MANAGER_PUSHING,        // a match manager pushing the provided APIs themselves
    MANAGER_BASE            // the base match manager, which builds nothing
};

struct ManagerDecl
{
    EManagerKind kind;
    std::string major;
    std::string minors; // the list manager's blank-separated minor names
    int size;
};

struct ClientDecl
{
    std::vector<ApiDecl> apis;
    std::vector<ManagerDecl> managers;
    bool refuseRequests;
    // OnActivate answers false this many times first; -1: always.
    int activationRefusals;
    // OnActivate marks descriptor markApi of client markClient as filled.
    int markClient;
    int markApi;
};

enum EStepKind
{
    STEP_REGISTER,
    STEP_DECLARE,
    STEP_RESOLVE
};

struct Step
{
    EStepKind kind;
    int client;
    EWhen when; // for STEP_DECLARE: WHEN_REGISTERED or WHEN_BETWEEN
};

enum EGraphFamily
{
    FAMILY_CHAIN,
    FAMILY_DIAMOND,
    FAMILY_FAN,
    FAMILY_CYCLE,
    FAMILY_MANAGERS,
    FAMILY_LATE,
    FAMILY_COUNT
};

struct Graph
{
    std::vector<ClientDecl> clients;
    std::vector<Step> steps;
};

const char* FamilyName(EGraphFamily family);

// Client 0 is the host, resolved first and not always registered. Every
// family also gets its share of the rest: unmet requirements, size
// mismatches, refused requests and activations, providers that stay inactive
// in front of active ones, managers and late declarations. With padding, that
// many more clients are registered first, standing behind all the others:
// most provide APIs nobody asks for, some one of the graph's.
Graph MakeRandomGraph(EGraphFamily family, uint32_t seed, int padding);

#endif
