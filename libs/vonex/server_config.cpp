/*
 * Reads one client's api entries out of the loaded XML document. SelectClientConfig picks the
 * client element and sets a cursor to its first child; GetNextConfig then hands out one api entry
 * per call, while GetConfigForAPI searches the same element from its start and leaves the cursor
 * alone. The strings handed out belong to the server and last until the next fetch replaces them.
 */
#include <string.h>

#include <glib.h>
#include <libxml/tree.h>

#include "internal.h"

static bool IsApiEntry(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "api") == 0;
}

// The element's own text is that of its text and CDATA children, in order,
// and an entity reference's declared value (not expanded further, so that
// nested entities cannot multiply it); comments, processing instructions and
// child elements add none.
static bool AddsText(xmlNodePtr child)
{
    return child->content && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE ||
                              child->type == XML_ENTITY_REF_NODE);
}

void CVonexServer::FetchApiName(_xmlNode* node)
{
    if (m_api_name)
        xmlFree(m_api_name);
    // xmlGetProp returns a copy to be freed with xmlFree, or null when the element has no name
    // attribute, so GetNextConfig can return true with a null api name.
    m_api_name = xmlGetProp(node, BAD_CAST "name");
}

void CVonexServer::FetchMinorName(_xmlNode* node)
{
    if (m_content)
        g_free(m_content);
    GString* text = g_string_new(nullptr);
    for (xmlNodePtr child = node->children; child; child = child->next)
    {
        if (AddsText(child))
            g_string_append(text, reinterpret_cast<const char*>(child->content));
    }
    // Both trims work in place and return the same pointer, so m_content is still the start of the
    // block that g_free needs. An element without text gives an empty string, not null.
    m_content = g_strchomp(g_strchug(g_string_free(text, FALSE)));
}

bool CVonexServer::SelectClientConfig(const char* client_name)
{
    if (!mpDoc)
        return false;
    xmlNodePtr root = xmlDocGetRootElement(mpDoc);
    if (!root)
        return false;
    for (xmlNodePtr node = root->children; node; node = node->next)
    {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* name = xmlGetProp(node, BAD_CAST "name");
        bool selected = name && strcmp(reinterpret_cast<const char*>(name), client_name) == 0;
        if (name)
            xmlFree(name);
        if (selected)
        {
            mpCurrentClientConfig = node;
            mpFocusedNode = node->children;
            return true;
        }
    }
    // Without a match the earlier selection and its cursor stay as they were.
    return false;
}

bool CVonexServer::GetNextConfig(char** api_name, char** minor)
{
    while (mpFocusedNode)
    {
        xmlNodePtr node = mpFocusedNode;
        // The cursor moves on before the entry is judged, so the next call starts after it whether
        // it was skipped or returned.
        mpFocusedNode = node->next;
        if (!IsApiEntry(node))
            continue;
        FetchApiName(node);
        *api_name = reinterpret_cast<char*>(m_api_name);
        FetchMinorName(node);
        *minor = m_content;
        return true;
    }
    return false;
}

bool CVonexServer::GetConfigForAPI(const char* api, char** minor)
{
    if (!mpCurrentClientConfig)
        return false;
    for (xmlNodePtr node = mpCurrentClientConfig->children; node; node = node->next)
    {
        if (!IsApiEntry(node))
            continue;
        // This frees the previous name for each api entry tried, so a name obtained from
        // GetNextConfig can be gone even when the search fails.
        FetchApiName(node);
        if (m_api_name && strcmp(reinterpret_cast<const char*>(m_api_name), api) == 0)
        {
            FetchMinorName(node);
            *minor = m_content;
            return true;
        }
    }
    return false;
}
