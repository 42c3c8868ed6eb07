/*
 * Writes a fixed table of small XML documents, one file per row, as seeds for the configuration
 * target. The documents vary one thing at a time around a root, named sections and their api
 * elements: repeated or missing names, white space, comments, entities, nesting and broken syntax.
 */
#include "seeds.h"

namespace
{

typedef struct configseed_s
{
    const char* name;
    // Becomes a std::string on writing, so the content ends at the first NUL and a row cannot hold
    // a NUL byte.
    const char* text;
} configseed_t;

const configseed_t SEEDS[] = {
    {"two-sections.xml",
     "<?xml version=\"1.0\"?>\n"
     "<modules>\n"
     "  <module name=\"other\">\n"
     "    <api name=\"plugin\">vyrview</api>\n"
     "  </module>\n"
     "  <module name=\"vyrview\">\n"
     "    <api name=\"brontel\">  *  </api>\n"
     "    <note>skipped: not an api element</note>\n"
     "    <api name=\"qgl\">*</api>\n"
     "  </module>\n"
     "</modules>\n"},
    {"complete-table.xml",
     "<modules><module name=\"vyrview\"><api name=\"brontel\">*</api><api name=\"qgl\">*</api>"
     "<api name=\"plugin\">vyrview</api></module></modules>"},
    {"same-section-twice.xml",
     "<m><s name=\"vyrview\"><api name=\"qgl\">first</api></s><s name=\"vyrview\"><api name=\"qgl\">second</api></s></m>"},
    {"same-api-twice.xml",
     "<m><s name=\"vyrview\"><api name=\"qgl\">first</api><api name=\"qgl\">second</api></s></m>"},
    {"white-space.xml", "<m><s name=\"vyrview\"><api name=\"brontel\">\t\n  spaced \r\n\t</api></s></m>"},
    {"empty-entries.xml", "<m><s name=\"vyrview\"><api name=\"brontel\"/><api name=\"qgl\"></api></s></m>"},
    {"letter-case.xml", "<m><s name=\"VyrView\"><api name=\"qgl\">x</api></s><s name=\"vyrview\"><API name=\"qgl\">y</API></s></m>"},
    {"api-without-name.xml", "<m><s name=\"vyrview\"><api>nameless</api><api name=\"qgl\">*</api></s></m>"},
    {"section-without-name.xml", "<m><s><api name=\"qgl\">*</api></s><s name=\"\"><api name=\"qgl\">empty</api></s></m>"},
    {"comments-and-text.xml",
     "<m>text<!-- c --><s name=\"vyrview\"><!-- first --><api name=\"qgl\"><!-- inside -->x</api>tail</s></m>"},
    {"cdata.xml", "<m><s name=\"vyrview\"><api name=\"qgl\"><![CDATA[  raw <text>  ]]></api></s></m>"},
    {"element-first-child.xml", "<m><s name=\"vyrview\"><api name=\"qgl\"><b>bold</b>after</api></s></m>"},
    {"nested-deeper.xml", "<m><s name=\"vyrview\"><group><api name=\"brontel\">*</api></group></s></m>"},
    {"internal-entity.xml",
     "<!DOCTYPE m [<!ENTITY e \"minor\">]><m><s name=\"vyrview\"><api name=\"qgl\">&e;</api></s></m>"},
    {"entity-first.xml",
     "<!DOCTYPE m [<!ENTITY a \"&b;&b;&b;&b;\"><!ENTITY b \"xxxxxxxx\">]><m><s name=\"vyrview\"><api name=\"qgl\">&a;</api></s></m>"},
    {"external-dtd.xml", "<!DOCTYPE m SYSTEM \"/nonexistent/modules.dtd\"><m><s name=\"vyrview\"/></m>"},
    {"external-entity.xml",
     "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><m><s name=\"vyrview\"><api name=\"qgl\">&x;</api></s></m>"},
    {"character-references.xml", "<m><s name=\"vyr&#118;iew\"><api name=\"q&#x67;l\">&#x20;&amp;&lt;</api></s></m>"},
    {"utf8-names.xml", "<m><s name=\"v\xc3\xbfrview\"><api name=\"qgl\">\xe2\x98\x85</api></s></m>"},
    {"processing-instruction.xml", "<?xml version=\"1.0\"?><?pi data?><m><?pi?><s name=\"other\"><api name=\"plugin\">v</api></s></m>"},
    {"root-only.xml", "<modules/>"},
    {"unclosed.xml", "<modules><module name=\"vyrview\"><api name=\"qgl\">*"},
    {"not-xml.xml", "vyrview brontel qgl"},
    {"empty.xml", ""},
};

} // namespace

void seed_vonex_config(const std::string& dir)
{
    // The row's name is the file name, so it must be unique: a second row with the same name would
    // overwrite the first.
    for (const configseed_t& seed : SEEDS)
        seed_write_text(dir, seed.name, seed.text);
}
