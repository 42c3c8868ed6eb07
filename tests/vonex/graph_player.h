#ifndef GRAPH_PLAYER_H
#define GRAPH_PLAYER_H

#include <string>

#include "random_graph.h"

// Builds a graph's clients (and their managers) afresh and plays its steps on
// a new server of the given kind (CVonexServer or CReferenceServer), then
// shuts it down. Returns everything that could tell two servers apart: the
// log, with each descriptor's address replaced by its name in the graph
// ("c3#1": client 3's second descriptor, "c3.m0#2": the third one its first
// manager made), the lines the clients and managers log when the server calls
// them, DumpStack and DumpActiveClients after every resolution and after
// Shutdown, and the state of every client, descriptor and table.
template <class Server> std::string PlayGraph(const Graph& graph);

#endif
