# The sizes and faces of label/'s tables, read from their rows, for the texts written as the
# program is built: the manual pages, the AppStream metadata and the bash completion. A row added
# to a table reaches them all at the next build; tests/app/BatchTextsTest.cpp checks every built
# text against the tables themselves, so a row this reading missed fails there.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/label/SizeSteps.h ${PROJECT_SOURCE_DIR}/label/FormatCommands.h)

# "6, 5, 4 or 3": the items with the last two joined by a word.
function(vobrin_listed out word)
    set(items ${ARGN})
    list(POP_BACK items last)
    list(JOIN items ", " head)
    set(${out} "${head} ${word} ${last}" PARENT_SCOPE)
endfunction()

file(READ ${PROJECT_SOURCE_DIR}/label/SizeSteps.h steps)
string(REGEX MATCH "kSizeSteps = std::to_array<SizeStep>\\(\\{[^;]*\\}\\);" steps "${steps}")
string(REGEX MATCHALL "\\{ *[0-9]+," rows "${steps}")
set(sizes)
foreach(row ${rows})
    string(REGEX REPLACE "[^0-9]" "" pkt "${row}")
    list(APPEND sizes ${pkt})
endforeach()

file(READ ${PROJECT_SOURCE_DIR}/label/FormatCommands.h faces_table)
string(REGEX MATCH "kFaces = std::to_array<Face>\\(\\{[^;]*\\}\\);" faces_table "${faces_table}")
string(REGEX MATCHALL "\\{\"[^\"]+\"" rows "${faces_table}")
set(faces)
foreach(row ${rows})
    string(REGEX REPLACE "^\\{\"|\"$" "" face "${row}")
    list(APPEND faces ${face})
endforeach()
if(NOT sizes OR NOT faces)
    message(FATAL_ERROR "the size or face table of label/ was not found")
endif()
string(TOLOWER "${faces}" face_names) # as vobrin-batch takes them: arial, times

vobrin_listed(VOBRIN_SIZES_OR "or" ${sizes})          # 6, 5, 4 or 3
vobrin_listed(VOBRIN_SIZES_ELLER "eller" ${sizes})    # 6, 5, 4 eller 3
list(JOIN sizes " | " VOBRIN_SIZES_BARS)              # 6 | 5 | 4 | 3
list(JOIN sizes " " VOBRIN_SIZES_WORDS)               # 6 5 4 3
vobrin_listed(VOBRIN_FACES_OR "or" ${faces})          # Arial or Times
vobrin_listed(VOBRIN_FACES_ELLER "eller" ${faces})    # Arial eller Times
vobrin_listed(VOBRIN_FACE_NAMES_OR "or" ${face_names}) # arial or times
list(JOIN face_names " | " VOBRIN_FACE_NAMES_BARS)    # arial | times
list(JOIN face_names " " VOBRIN_FACE_NAMES_WORDS)     # arial times
