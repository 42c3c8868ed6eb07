/*
 * Checks the four function pointers of a plugin's table and puts the names of the null ones into
 * one sentence, in the order tested; a complete table gives an empty string.
 */
#include "pluginentries.h"

std::vector<std::string> NullPluginEntries(const _VEKPluginTable& t)
{
    std::vector<std::string> names;
    if (!t.m_pfnVEKPlug_Init)
        names.push_back("m_pfnVEKPlug_Init");
    if (!t.m_pfnVEKPlug_GetName)
        names.push_back("m_pfnVEKPlug_GetName");
    if (!t.m_pfnVEKPlug_GetCommandList)
        names.push_back("m_pfnVEKPlug_GetCommandList");
    if (!t.m_pfnVEKPlug_Dispatch)
        names.push_back("m_pfnVEKPlug_Dispatch");
    return names;
}

std::string ExplainNullPluginEntries(const std::string& pluginName, const _VEKPluginTable& table)
{
    std::vector<std::string> names = NullPluginEntries(table);
    if (names.empty())
        return "";
    std::string list;
    // Three names read "a, b and c" and two "a and b"; a single one stands alone, because i == 0
    // is tested first.
    for (size_t i = 0; i < names.size(); i++)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return "plugin '" + pluginName + "' left " + list + " null: its RequestAPI for 'plugin' must set all four entries";
}
