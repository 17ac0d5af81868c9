// noctilv8-install: placeholder entry until the installer is built.
int main() {
    return 0;
}
