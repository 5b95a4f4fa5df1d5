/* The Ogg Vorbis decoder, compiled into the library from the header Debian's libstb-dev
   ships, so that neither the library's users nor the browser build need another
   library. Only the in-memory API is used; stdio is left out. Compiled without the
   project's warnings (third-party code). */
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>
