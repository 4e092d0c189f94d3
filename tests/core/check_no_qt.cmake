# Fails when a source of the GUI-free core or of a numeric module includes a Qt header.
set(dirs orven/lfn orven/spectra orven/processing orven/fitting orven/pca orven/shell orven/batch
    libs/linalg libs/exprcalc libs/dataread outside/splines platform/src platform/include)
set(offenders "")
foreach(dir ${dirs})
    file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    # The dialogs of a part live in its ui folder (orven/spectra/ui), outside the core.
    list(FILTER files EXCLUDE REGEX "/ui/")
    foreach(f ${files})
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt)")
        if(lines)
            list(APPEND offenders "${f}: ${lines}")
        endif()
    endforeach()
endforeach()
if(offenders)
    string(REPLACE ";" "\n" text "${offenders}")
    message(FATAL_ERROR "Qt headers in GUI-free code:\n${text}")
endif()
