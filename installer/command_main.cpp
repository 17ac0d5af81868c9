// noctilv8-command: placeholder entry until the installer is built.
int main() {
    return 0;
}
