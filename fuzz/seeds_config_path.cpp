#include "seeds.h"

namespace
{

// The naming bytes of fuzz_config_path: eight ways to name the file, each
// with the content as it is or gzip-compressed.
const int NAMINGS = 8;

const char CONFIG[] = "<modules><module name=\"vyrview\"><api name=\"qgl\"><!-- c -->*</api></module></modules>";

} // namespace

void seed_config_path(const std::string& dir)
{
    for (int naming = 0; naming < 2 * NAMINGS; naming++)
        seed_write_text(dir, "naming-" + std::to_string(naming) + ".xml", std::string(1, (char)naming) + CONFIG);
    seed_write_text(dir, "many-attributes.xml",
                    std::string(1, '\0') + "<m a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7=''/>");
    seed_write_text(dir, "cdata-and-comments.xml",
                    std::string(1, '\0') + "<m><s name='c'><api name='a'>x<![CDATA[y]]><!--z-->w</api></s></m>");
}
