# Writes a C++ source that holds SQL scripts as string literals, so that the programs and the
# tests carry the schema with them and never look for it on disk.
# Usage: cmake -DOUTPUT=file.cpp -DFUNCTION=name -DFILES="a.sql|b.sql" -P EmbedScripts.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(FIND "${text}" ")VELMORA_SQL\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} contains the literal's end marker")
  endif()
  string(APPEND body "        {\"${name}\", R\"VELMORA_SQL(${text})VELMORA_SQL\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the SQL files of db/; do not edit.
#include \"db/Schema.h\"

namespace velmora::db {

const std::vector<ScriptFile>& ${FUNCTION}() {
    static const std::vector<ScriptFile> files = {
${body}    };
    return files;
}

} // namespace velmora::db
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
