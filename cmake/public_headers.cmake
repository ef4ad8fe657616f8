# The public C++ API of the core: the headers a host includes, documented in the API reference
# (docs/api/). They are installed as <vextrane/PATH>, and <vextrane/vextrane.h> includes them
# all. Every other header of the core is installed under <vextrane/internal/...>: the public
# ones need them, but they are the core's own and change without notice.
set(vextrane_public_headers
    component/cad.h
    core/error.h
    drawing/files/files.h
    drawing/model/file_result.h
    host/environment.h
    host/template_library.h
    host/variable_set.h
    platform/host.h
    platform/values.h)
