# vt_warnings: the warnings every target of the project is built with, in one place. Besides the
# usual sets: casts that hide what they do (old-style casts, casts that drop const), derived
# functions that hide a base class's virtual overloads, and polymorphic classes without a virtual
# destructor.
#
# Warnings become errors only where VT_WERROR asks for it (CI): a newer compiler that finds
# something new must not break a packager's build.

add_library(vt_warnings INTERFACE)
target_compile_options(vt_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wcast-qual
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor>
    $<$<BOOL:${VT_WERROR}>:-Werror>)

# Links vt_warnings into every compiled target below the source folder; called once, after every
# folder has been added.
function(vt_link_warnings)
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
        get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
                target_link_libraries(${target} PRIVATE vt_warnings)
            endif()
        endforeach()
    endwhile()
endfunction()
