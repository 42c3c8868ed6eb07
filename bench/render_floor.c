/* The floor of `vekhost -o` on a small recording: a bare program linked to
   the same renderer that reads the recording, draws its path once as a line
   strip into a new OSMesa context of vekhost's default size and writes the
   PNG with vekhost's settings (RGB, unfiltered, deflate level 3).

     render_floor RECORDING OUTPUT.png */

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    WIDTH = 1024,
    HEIGHT = 768,
    NODE_SIZE = 20
};

/* The whole file; its size in *size. */
static unsigned char* read_file(const char* path, long* size)
{
    FILE* f = fopen(path, "rb");
    if (!f || fseek(f, 0, SEEK_END) != 0 || (*size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0)
        return NULL;
    unsigned char* bytes = malloc((size_t)*size);
    if (bytes && fread(bytes, 1, (size_t)*size, f) != (size_t)*size)
    {
        free(bytes);
        bytes = NULL;
    }
    fclose(f);
    return bytes;
}

static int write_png(const char* path, const unsigned char* pixels)
{
    FILE* f = fopen(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    if (!f || !png || !info || setjmp(png_jmpbuf(png)))
        return 1;
    png_init_io(png, f);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static unsigned char row[WIDTH * 3];
    for (int y = HEIGHT - 1; y >= 0; y--)
    {
        const unsigned char* from = pixels + (size_t)y * WIDTH * 4;
        for (int x = 0; x < WIDTH; x++)
            memcpy(row + x * 3, from + x * 4, 3);
        png_write_row(png, row);
    }
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    return fclose(f) != 0;
}

/* Node count and first node by the version-3 fixed layout, which vyrgen
   writes by default. */
static void draw_path(const unsigned char* file, long size)
{
    const long header = 84;
    long nodes = (size - header) / NODE_SIZE;
    glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-512, 512, -384, 384, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_LINE_STRIP);
    for (long i = 0; i < nodes; i++)
    {
        float position[3];
        memcpy(position, file + header + i * NODE_SIZE + 4, sizeof(position));
        glVertex3fv(position);
    }
    glEnd();
    glFinish();
}

int main(int argc, char** argv)
{
    long size = 0;
    unsigned char* file = argc == 3 ? read_file(argv[1], &size) : NULL;
    unsigned char* pixels = calloc((size_t)WIDTH * HEIGHT, 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, NULL);
    if (!file || !pixels || !context || !OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, WIDTH, HEIGHT))
    {
        fprintf(stderr, "render_floor: cannot read %s or make a context\n", argc == 3 ? argv[1] : "?");
        return 1;
    }
    glEnable(GL_DEPTH_TEST);
    draw_path(file, size);
    int failed = write_png(argv[2], pixels);
    OSMesaDestroyContext(context);
    free(pixels);
    free(file);
    return failed;
}
